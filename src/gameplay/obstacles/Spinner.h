#pragma once
// A rink object the player turns like a dial with a joystick of its own: the object turns by the
// change of the knob's angle. A figure on it shuffles while it is turned. The joystick is made
// half a second after the spinner first runs (never in a demo) under "Joysticks" and is shown
// and hidden with the others.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Node.h"

namespace rr {

class Player;

class Spinner : public engine::Component {
  RR_OBJECT(Spinner, engine::Component)

 public:
  static void Reflect(engine::Fields<Spinner>& f);

  static constexpr float JOYSTICK_DELAY = 0.5f;
  static constexpr float DEAD_ZONE = 0.1f;

  engine::Ref<engine::Node> JoystickTemplate;  // optional

  engine::Node* JoystickObject() const { return joystickObj.Get(); }
  float StartAngle() const { return startAngle; }

  virtual void OnPointerDragEvent(engine::Vec2 point);
  virtual void OnPointerUpEvent(engine::Vec2 point);

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 protected:
  // What a spinner does when it is made.
  virtual void OnCreated();
  void Turn(float degrees);

  engine::Ref<rr::Player> player;
  float startAngle = 0;

 private:
  engine::Routine CreateJoystick();
  engine::Ref<engine::Node> joystickObj;
};

}  // namespace rr
