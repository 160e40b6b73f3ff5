#pragma once
// Gives the object's animator its controller once: a template shared by several kinds of
// figure carries the animator, and each kind names the controller it plays.
#include "engine/core/Component.h"

namespace engine {
class AnimatorController;
}

namespace rr {

class AnimatorControllerSetter : public engine::Component {
  RR_OBJECT(AnimatorControllerSetter, engine::Component)

 public:
  static void Reflect(engine::Fields<AnimatorControllerSetter>& f);

  engine::Ref<engine::AnimatorController> ControllerAsset;  // cleared once installed

  void Start() override;
  void SetController();
};

}  // namespace rr
