/*
 * Installs a configured controller on the animator of the same node, at Start or sooner if
 * SetController is called by name.
 */
#include "level/AnimatorControllerSetter.h"

#include "engine/animation/Animator.h"
#include "engine/core/FieldCodec.h"

namespace rr {

void AnimatorControllerSetter::Reflect(engine::Fields<AnimatorControllerSetter>& f) {
  f.Field("ControllerAsset", &AnimatorControllerSetter::ControllerAsset)
      .Method("SetController", &AnimatorControllerSetter::SetController);
}

void AnimatorControllerSetter::Start() { SetController(); }

void AnimatorControllerSetter::SetController() {
  engine::AnimatorController* controller = ControllerAsset.Get();
  if (!controller) return;
  if (auto* animator = GetComponent<engine::Animator>()) animator->SetController(controller);
  // Emptying the reference turns later calls into no-ops, so Start cannot reinstall the controller
  // after an earlier call.
  ControllerAsset = {};
}

}  // namespace rr
