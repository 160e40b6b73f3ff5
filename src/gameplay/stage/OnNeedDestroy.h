#pragma once
// A short-lived effect: its object goes when the animator leaves the state.
#include "engine/animation/StateMachineBehaviour.h"

namespace rr {

class OnNeedDestroy : public engine::StateMachineBehaviour {
 public:
  void OnStateExit(engine::Animator& animator, const engine::AnimatorStateInfo& state, int layer) override;
};

}  // namespace rr
