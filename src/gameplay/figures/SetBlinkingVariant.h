#pragma once
// On entering the blinking states of the eyes: a blink other than the current one.
#include "engine/animation/StateMachineBehaviour.h"

namespace rr {

class SetBlinkingVariant : public engine::StateMachineBehaviour {
 public:
  void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& state, int layer) override;
};

}  // namespace rr
