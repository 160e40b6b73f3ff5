#pragma once
// A pin that rises out of the ice and sinks back. Its position, 0 (sunk) to 1 (raised), goes to
// its animator as "Height"; the animator's clip moves the picture and switches the collider, so
// the puck bounces off a raised pin and slides over a sunk one. An automatic pin cycles by
// itself (sink, rest, rise); a pin bound to a semaphore sinks when it opens and rises when it
// closes.
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace engine {
class Animator;
}

namespace rr {

class Semafor;

class Pin : public engine::Component {
  RR_OBJECT(Pin, engine::Component)

 public:
  static void Reflect(engine::Fields<Pin>& f);

  float Speed = 1;    // positions per second; a stroke takes 1 / Speed seconds
  float Timeout = 0;  // seconds an automatic pin rests sunk
  bool IsAuto = false;
  float CurrentPosition = 1;
  engine::Ref<rr::Semafor> Semafor;

  void OnSemaforChanged(bool isOpened);
  // Raised at once, the next semaphore move sinking it.
  void Open();

  void Awake() override;
  void Start() override;
  void FixedUpdate() override;

 private:
  engine::Routine Move();
  void SetHeight(float height);

  engine::Ref<engine::Animator> animator;
  engine::RoutineHandle moving;
  float coeff = -1;
  float deltaTime = -100;
  float movingTime = 0;
  float periodTime = 0;
};

}  // namespace rr
