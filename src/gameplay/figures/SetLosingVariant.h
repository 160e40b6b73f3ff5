#pragma once
// On entering the despair states: the other of the two variants than the one chosen last, over all
// figures, so successive reactions alternate.
#include "engine/animation/StateMachineBehaviour.h"

namespace rr {

class SetLosingVariant : public engine::StateMachineBehaviour {
 public:
  static constexpr int MAX_ANIMATION_VARIANT = 2;
  static thread_local int variant;

  void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& state, int layer) override;
};

}  // namespace rr
