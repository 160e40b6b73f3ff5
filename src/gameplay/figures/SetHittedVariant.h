#pragma once
// On entering the hit-by-puck states: a new hit variant (never the last one shown by any figure,
// never 3 for a goalkeeper), and the hit flags consumed.
#include "engine/animation/StateMachineBehaviour.h"

namespace rr {

class SetHittedVariant : public engine::StateMachineBehaviour {
 public:
  static constexpr int MAX_ANIMATION_VARIANT = 5;
  // The variant chosen last, over all figures.
  static thread_local int variant;

  void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& state, int layer) override;
};

}  // namespace rr
