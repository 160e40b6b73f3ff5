#pragma once
// On entering the idle states: the next idle variant. The first six are the showy ones and never
// follow each other: a plain one (above six) always comes between.
#include "engine/animation/StateMachineBehaviour.h"

namespace rr {

class SetStayVariant : public engine::StateMachineBehaviour {
 public:
  static constexpr int MAX_ANIMATION_VARIANT = 6;

  void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& state, int layer) override;
};

}  // namespace rr
