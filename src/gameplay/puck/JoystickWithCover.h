#pragma once
// A joystick that also shows a cover on the rink where it stands: a copy of CoverTemplate under
// the registered "Objects", playing "Active" while the stick is held and "Normal" otherwise,
// shown, hidden and destroyed with the joystick.
#include "engine/core/Node.h"
#include "engine/ui/Joystick.h"

namespace engine {
class Animator;
}

namespace rr {

class JoystickWithCover : public engine::Joystick {
  RR_OBJECT(JoystickWithCover, engine::Joystick)

 public:
  static void Reflect(engine::Fields<JoystickWithCover>& f);

  engine::Ref<engine::Node> CoverTemplate;  // optional
  engine::Ref<engine::Node> Cover;
  engine::Ref<engine::Animator> CoverAnimator;

  // The cover is made on the first frame, once whoever made the joystick has put it in place.
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnPointerDown(const engine::PointerData& data) override;
  void OnPointerUp(const engine::PointerData& data) override;

 protected:
  void PlayCover(const char* state);
};

}  // namespace rr
