/*
 * Turns a node by the change in a joystick's angle. Start launches a routine that waits, makes the
 * joystick from its template at the spinner's position and connects drag and release to the two
 * pointer handlers. The handlers share startAngle, the last angle seen, where 0 stands for no drag
 * under way. Both are virtual, so a derived spinner is reached through the same connections.
 */
#include "gameplay/obstacles/Spinner.h"

#include <cmath>

#include "core/GameSupport.h"
#include "core/StageHost.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Joystick.h"
#include "gameplay/figures/Player.h"

namespace rr {

void Spinner::Reflect(engine::Fields<Spinner>& f) {
  f.Field("JoystickTemplate", &Spinner::JoystickTemplate)
      .Method("OnPointerDragEvent", &Spinner::OnPointerDragEvent)
      .Method("OnPointerUpEvent", &Spinner::OnPointerUpEvent);
}

// Goes through the virtual OnCreated so that a derived class can change the setup, as
// SectorSpinner does when it drops its template because a spinner on the node lacks one.
void Spinner::Awake() { OnCreated(); }

void Spinner::OnCreated() { player = GetComponent<rr::Player>(); }

void Spinner::Start() {
  StageHost* gm = StageHost::Find();
  if (gm && gm->PlaysDemo()) return;
  if (!JoystickTemplate) {
    engine::LogWarning("Spinner '" + GetNode()->Path() + "' has no JoystickTemplate: nobody can turn it");
    return;
  }
  StartRoutine(CreateJoystick());
}

engine::Routine Spinner::CreateJoystick() {
  co_await engine::WaitForSeconds{JOYSTICK_DELAY};
  // Checked again because the template may have gone during the wait.
  if (!JoystickTemplate) co_return;
  engine::Node* copy = GetWorld()->Instantiate(*JoystickTemplate, GameSupport::Find(GameSupport::OBJECT_JOYSTICKS));
  copy->SetPosition(GetNode()->Position());
  copy->SetRotation(0);
  joystickObj = copy;
  if (auto* stick = copy->GetComponentInChildren<engine::Joystick>(true)) {
    // The stick goes with the spinner (OnDestroy), so the handle only guards the order of teardown.
    engine::Ref<Spinner> self = this;
    stick->dragged.Connect([self](engine::Vec2 offset) {
      if (Spinner* spinner = self.Get()) spinner->OnPointerDragEvent(offset);
    });
    stick->released.Connect([self](engine::Vec2 offset) {
      if (Spinner* spinner = self.Get()) spinner->OnPointerUpEvent(offset);
    });
  }
  if (StageHost* gm = StageHost::Find()) gm->ShowHint(HintTipe::Rotation);
}

void Spinner::Turn(float degrees) {
  engine::Node* node = GetNode();
  node->SetLocalRotation(node->LocalRotation() + degrees);
}

void Spinner::OnPointerDragEvent(engine::Vec2 point) {
  if (point.Length() > DEAD_ZONE) {
    if (rr::Player* figure = player.Get()) figure->Shuffling(true, true);
    // Measured from straight up instead of from the x axis, then brought to 0 or above: a knob
    // pulled to the right gives 0 - 90 = -90, which becomes 270.
    float angle = std::atan2(point.y, point.x) * 57.29578f - 90;
    if (angle < 0) angle += 360;
    // The first sample only sets the start, so grabbing the knob does not jerk the object. Going
    // from 10 to 25 turns it by 15; going from 359 to 1 turns it by -358, which is the same
    // rotation as 2.
    if (startAngle != 0) Turn(angle - startAngle);
    startAngle = angle;
  } else {
    if (rr::Player* figure = player.Get()) figure->Shuffling(false, false);
    // A knob back near the centre counts as let go, so the next pull starts afresh from its own
    // angle.
    startAngle = 0;
  }
}

void Spinner::OnPointerUpEvent(engine::Vec2) {
  if (rr::Player* figure = player.Get()) figure->Shuffling(false, false);
  startAngle = 0;
}

void Spinner::OnDestroy() {
  // The joystick hangs under a separate node and not under the spinner, so it would stay behind if
  // it were not destroyed here.
  if (engine::Node* joystick = joystickObj.Get())
    if (engine::World* world = GetWorld()) world->Destroy(joystick);
}

}  // namespace rr
