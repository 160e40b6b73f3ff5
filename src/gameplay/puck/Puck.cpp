/*
 * Carries a puck from aiming to rest. Touch and the automatic channel meet in the same two
 * handlers: a drag stores lastVector and enables the line, and FixedUpdate draws the preview while
 * that line stays enabled. An accepted release starts Shoot, which waits, applies the force and
 * sets isStartCheckStop; FixedUpdate then watches the speed and calls Stop. The demo waits poll
 * once a frame and end in ReleaseAutomatic, so they face the same release tests as a touch.
 * Component handles are looked up in Awake and tested at use, so a puck may lack some.
 */
#include "gameplay/puck/Puck.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "audio/Sounds.h"
#include "config/AppSettings.h"
#include "core/GameSupport.h"
#include "core/MathExtension.h"
#include "core/StageHost.h"
#include "engine/animation/Animator.h"
#include "engine/animation/PlayableDirector.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/World.h"
#include "engine/physics/RigidBody2D.h"
#include "engine/render/LineRenderer.h"
#include "engine/ui/Joystick.h"
#include "gameplay/puck/AngleInfo.h"
#include "gameplay/puck/ObjectTrail.h"
#include "gameplay/puck/PinInfo.h"
#include "gameplay/puck/PositionInfo.h"
#include "gameplay/puck/TrajectoryRenderer.h"

namespace rr {

namespace {

const AppSettings& PuckSettings() {
  if (const AppSettings* s = AppSettings::GetSettings()) return *s;
  static const AppSettings defaults;
  return defaults;
}

bool IsDemo() {
  const StageHost* gm = StageHost::Find();
  return gm && gm->PlaysDemo();
}

// The unsigned angle between two vectors, in degrees; 0 when either is (nearly) zero.
float AngleBetween(engine::Vec2 a, engine::Vec2 b) {
  const float denominator = std::sqrt(a.SqrLength() * b.SqrLength());
  if (denominator < 1e-15f) return 0;
  // Rounding can push the quotient just past 1, where acos returns NaN, hence the clamp.
  const float cosine = std::clamp(engine::Vec2::Dot(a, b) / denominator, -1.f, 1.f);
  return std::acos(cosine) * engine::kRadToDeg;
}

engine::Vec2 Direction(float degrees) {
  const float r = degrees * engine::kDegToRad;
  return {std::cos(r), std::sin(r)};
}

}  // namespace

void Puck::Reflect(engine::Fields<Puck>& f) {
  f.Field("Player", &Puck::Player)
      .Field("JoystickTemplate", &Puck::JoystickTemplate)
      .Field("ObjectTrailTemplate", &Puck::ObjectTrailTemplate)
      .Field("SectorSize", &Puck::SectorSize)
      .Field("RandomAngleJoystickSpeed", &Puck::RandomAngleJoystickSpeed)
      .Field("JoystickDegrees", &Puck::JoystickDegrees)
      .Field("IsResetSetJoystickDegreesAfterShoot", &Puck::IsResetSetJoystickDegreesAfterShoot)
      .Field("IsPlayerBackswing", &Puck::IsPlayerBackswing)
      .Field("IsUseHintedFlag", &Puck::IsUseHintedFlag)
      .Field("HintType", &Puck::HintType)
      .Method("OnPointerDragEvent", &Puck::OnPointerDragEvent)
      .Method("OnPointerUpEvent", &Puck::OnPointerUpEvent)
      .Method("SetJoystickDegrees", &Puck::SetJoystickDegrees)
      .Method("PointerUp", &Puck::PointerUp)
      .Method("Backswing", &Puck::Backswing)
      .Method("StickBack", static_cast<void (Puck::*)()>(&Puck::StickBack))
      .Method("WaitPosition", &Puck::WaitPosition)
      .Method("WaitAngle", &Puck::WaitAngle)
      .Method("WaitPin", &Puck::WaitPin)
      .Method("Stop", &Puck::Stop);
}

void Puck::Awake() {
  rigitBody = GetComponent<engine::RigidBody2D>();
  trajectoryRenderer = GetComponent<TrajectoryRenderer>();
  lineRenderer = GetComponent<engine::LineRenderer>();
  animator = GetComponent<engine::Animator>();
}

void Puck::Start() {
  // A demo timeline drives the puck: no hint, no joystick.
  StageHost* gm = StageHost::Find();
  if (gm && gm->PlaysDemo()) return;
  if (JoystickTemplate && gm) gm->ShowHint(static_cast<HintTipe>(HintType));
  StartRoutine(Ready());
}

engine::Routine Puck::Ready() {
  co_await engine::WaitForSeconds{JOYSTICK_DELAY};
  CreateJoystick();
}

void Puck::CreateJoystick() {
  if (!JoystickTemplate) return;
  engine::World* world = GetWorld();
  engine::Node* copy = world->Instantiate(*JoystickTemplate, GameSupport::Find(GameSupport::OBJECT_JOYSTICKS));
  copy->SetPosition(GetNode()->Position());
  copy->SetRotation(0);
  joystickObj = copy;
  for (engine::Component* c : copy->GetComponentsInChildren<engine::Component>(true))
    if (auto* driver = dynamic_cast<IPuckDriver*>(c)) {
      // The first driver found gets the puck; returning here keeps the plain-stick hookup below
      // from adding a second source of drags and releases.
      driver->SetPuck(this);
      return;
    }
  // A plain on-screen stick: its drag aims, its release shoots. The stick goes with the shot or
  // with the puck, so the listeners never outlive what they point at; the handle is belt and braces.
  if (auto* stick = copy->GetComponentInChildren<engine::Joystick>(true)) {
    engine::Ref<Puck> self = this;
    stick->dragged.Connect([self](engine::Vec2 offset) {
      if (Puck* puck = self.Get()) puck->OnPointerDragEvent(offset);
    });
    stick->released.Connect([self](engine::Vec2 offset) {
      if (Puck* puck = self.Get()) puck->OnPointerUpEvent(offset);
    });
  }
}

// The measured angle is unsigned, 0 to 180, so the sign of y is put back through side. With
// SectorSize 45, an offset of (0, -0.8) measures 90 degrees, stays 90 and comes out as (0, -1):
// snapping drops the pull's length, while free aim keeps it.
engine::Vec2 Puck::CheckAngle(engine::Vec2 point) const {
  if (SectorSize == 1.f || IsDemo()) return point;
  const float angle = AngleBetween(point, {1, 0});
  const float snapped = MathExtension::RoundToFraction(angle, SectorSize) * engine::kDegToRad;
  const float side = point.y >= 0 ? 1.f : -1.f;
  return {std::cos(snapped), side * std::sin(snapped)};
}

void Puck::OnPointerDragEvent(engine::Vec2 point) {
  engine::LineRenderer* line = lineRenderer.Get();
  if (point.Length() > DEAD_ZONE) {
    if (rr::Player* player = Player.Get(); player && IsPlayerBackswing) player->Backswing();
    const engine::Vec2 aim = CheckAngle(point);
    if (line) {
      // Pulling toward (1, 0) previews a path toward -x. Shoot negates the aim the same way, so
      // the two signs must change together.
      lastVector = -aim * PuckSettings().PuckTrajectoryShootPowerCoef;
      line->SetEnabled(true);
    }
  } else {
    if (rr::Player* player = Player.Get()) player->StickBack();
    if (line) line->SetEnabled(false);
  }
}

void Puck::HideLine() {
  if (engine::LineRenderer* line = lineRenderer.Get()) {
    line->SetEnabled(false);
    line->Points.clear();
    line->Breaks.clear();
  }
}

void Puck::OnPointerUpEvent(engine::Vec2 point) {
  // The preview goes even when the release is refused below.
  HideLine();
  if (point.Length() <= DEAD_ZONE || !rigitBody || (isHinted && IsUseHintedFlag)) return;
  isHinted = true;
  if (rr::Player* player = Player.Get()) player->Hit();
  StartRoutine(Shoot(CheckAngle(point)));
  engine::Ref<Puck> self = this;
  OnPuckMove.Invoke();
  OnPuckMove.Clear();
  if (!self) return;
  if (engine::Node* joystick = joystickObj.Get()) GetWorld()->Destroy(joystick);
  joystickObj.Reset();
}

// OnPuckMove fires in the handler that starts this routine, ahead of the force. The handles are
// resolved after the wait because their targets may be gone by then.
engine::Routine Puck::Shoot(engine::Vec2 aim) {
  co_await engine::WaitForSeconds{SHOT_DELAY};
  if (Sounds* sounds = Sounds::InstanceIfAny()) sounds->PlayHit();
  if (engine::RigidBody2D* body = rigitBody.Get()) {
    body->AddForce(-aim * PuckSettings().PuckShootPower);
    isStartCheckStop = true;
  }
  const StageHost* gm = StageHost::Find();
  const bool demo = gm && gm->PlaysDemo();
  const bool trailsAllowed = !gm || gm->CurrentChallenge() != Challenge::WithoutPuckTrail;
  if (ObjectTrail* trailTemplate = ObjectTrailTemplate.Get(); trailTemplate && !demo && trailsAllowed) {
    // Must come before the copy is made: the copy goes under the parent that HideTrails searches
    // and would be hidden too.
    ObjectTrail::HideTrails();
    engine::Node* copy =
        GetWorld()->Instantiate(*trailTemplate->GetNode(), GameSupport::Find(GameSupport::OBJECT_TRAILS));
    copy->SetPosition(GetNode()->Position());
    copy->SetRotation(0);
    ObjectTrail* trail = copy->GetComponentInChildren<ObjectTrail>(true);
    // The trail takes the preview's own samples because HideLine has already cleared the line's
    // points.
    if (TrajectoryRenderer* preview = trajectoryRenderer.Get(); trail && preview)
      trail->Track(preview->arTrailPoints, preview->arTrailBreaks);
  }
  // ReleaseAutomatic switched the automatic aim off; a set flag turns it back on for a further
  // shot, and a clear one keeps it off.
  isSetJoystickDegrees = IsResetSetJoystickDegreesAfterShoot;
}

void Puck::FixedUpdate() {
  engine::Ref<Puck> self = this;
  engine::RigidBody2D* body = rigitBody.Get();
  const float speed = body ? body->Velocity().Length() : 0.f;
  // Detection has two stages. With a threshold of 0.1, successive speeds of 0, 3 and 0.05 do
  // nothing, set isCheckStop and then call Stop.
  if (isStartCheckStop && body) {
    const float zero = PuckSettings().PuckZeroVelocity;
    // Armed only once it has moved, so a puck the force has not reached yet is not "stopped".
    if (isCheckStop) {
      if (speed < zero) Stop();
    } else if (speed > zero) {
      isCheckStop = true;
    }
    VelocityMagnitude = speed;
    if (!self) return;
  }
  if (engine::Animator* a = animator.Get(); a && body && a->HasParameter("Speed")) a->SetFloat("Speed", speed);
  engine::LineRenderer* line = lineRenderer.Get();
  if (TrajectoryRenderer* preview = trajectoryRenderer.Get(); line && line->Enabled() && preview)
    preview->Render(line, GetNode()->Position(), {lastVector.x, lastVector.y, 0});
  // Direction has length 1, well outside the dead zone, so this acts as a full pull repeated each
  // step. An angle of 0 means no aim, while 360 points the same way and passes the test.
  if (JoystickDegrees != 0 && isSetJoystickDegrees) OnPointerDragEvent(Direction(JoystickDegrees));
}

void Puck::Stop() {
  // The flags are cleared before the listeners run, so they find detection already off. The body's
  // velocity is not changed here.
  isStartCheckStop = false;
  isCheckStop = false;
  OnPuckStop.Invoke();
  OnPuckStop.Clear();
}

void Puck::ClearEvents() {
  OnPuckStop.Clear();
  OnPuckMove.Clear();
}

void Puck::OnDestroy() {
  ClearEvents();
  // A joystick left behind would steer nothing.
  if (engine::Node* joystick = joystickObj.Get())
    if (engine::World* world = GetWorld()) world->Destroy(joystick);
}

float Puck::UpAngle() const {
  const engine::RigidBody2D* body = rigitBody.Get();
  if (!body) return -180;
  const engine::Vec2 v = body->Velocity();
  const float length = v.Length();
  // A puck at rest yields 0, the same as one moving along +x, because AngleBetween returns 0 for a
  // zero vector.
  return AngleBetween({1, 0}, length > 1e-5f ? v / length : engine::Vec2{});
}

// --- the automatic channel ---

void Puck::SetJoystickDegrees(float degrees) { JoystickDegrees = degrees; }

void Puck::ReleaseAutomatic() {
  // Cleared first, or the next FixedUpdate would send another drag and switch the line back on. A
  // JoystickDegrees of 0 still counts as a direction here: it pulls along +x.
  isSetJoystickDegrees = false;
  OnPointerUpEvent(Direction(JoystickDegrees));
}

void Puck::PointerUp() { ReleaseAutomatic(); }

void Puck::StickBack() { StickBack(true); }

void Puck::StickBack(bool isDisabledLineRenderer) {
  if (rr::Player* player = Player.Get()) player->StickBack();
  if (isDisabledLineRenderer) HideLine();
}

void Puck::Backswing() {
  if (rr::Player* player = Player.Get()) player->Backswing();
}

// --- hint waits: release when a moving obstacle reaches the recorded state ---

engine::Node* Puck::TimelineNode() const {
  // The try's timeline is the one whose "Puck" track drives this puck.
  engine::World* world = GetWorld();
  if (!world) return nullptr;
  // This walks every component in the world, so the waits call it once at their start and not per
  // frame.
  for (engine::Component* c : world->AllComponents())
    if (auto* director = dynamic_cast<engine::PlayableDirector*>(c))
      if (director->IsAlive() && director->GetBinding("Puck") == GetNode()) return director->GetNode();
  return nullptr;
}

// Without a timeline or marker no wait starts and no shot is released. The target is copied at the
// start, whereas WaitPin passes the marker itself and rereads Height each frame.
void Puck::WaitPosition() {
  engine::Node* timeline = TimelineNode();
  if (auto* marker = timeline ? timeline->GetComponent<PositionInfo>() : nullptr)
    StartRoutine(WaitPositionRoutine(marker->Object, marker->Position));
}

void Puck::WaitAngle() {
  engine::Node* timeline = TimelineNode();
  if (auto* marker = timeline ? timeline->GetComponent<AngleInfo>() : nullptr)
    StartRoutine(WaitAngleRoutine(marker->Object, marker->Angle));
}

void Puck::WaitPin() {
  engine::Node* timeline = TimelineNode();
  if (auto* marker = timeline ? timeline->GetComponent<PinInfo>() : nullptr) StartRoutine(WaitPinRoutine(marker));
}

// Each wait releases on a near hit, or at the closest approach when the target is passed
// near but not hit (the difference starts growing while still inside the wider band).
engine::Routine Puck::WaitPositionRoutine(engine::Ref<engine::Node> watched, engine::Vec2 target) {
  // The large start value keeps the first frame from counting as moving away. Differences of 0.12,
  // 0.08, 0.06 and 0.07 release on the fourth frame, as 0.07 is within 0.1 and above 0.06. If the
  // watched node is gone, the loop ends and the shot is still released.
  float previous = 1000;
  while (engine::Node* node = watched.Get()) {
    const float difference = (node->Position().XY() - target).Length();
    if (difference < 0.05f || (difference < 0.1f && difference > previous)) break;
    previous = difference;
    co_await engine::NextFrame{};
  }
  ReleaseAutomatic();
}

engine::Routine Puck::WaitAngleRoutine(engine::Ref<engine::Node> watched, float target) {
  float previous = 1000;
  while (engine::Node* node = watched.Get()) {
    // fmod keeps the sign, so -90 stays -90 and the next line makes it 270; 725 becomes 5.
    float rotation = std::fmod(node->Rotation(), 360.f);
    if (rotation < 0) rotation += 360.f;
    const float difference = std::fabs(rotation - target);
    if (difference < 0.1f || (difference < 1.0f && difference > previous)) break;
    previous = difference;
    co_await engine::NextFrame{};
  }
  ReleaseAutomatic();
}

engine::Routine Puck::WaitPinRoutine(engine::Ref<PinInfo> marker) {
  float previous = 1000;
  for (;;) {
    const PinInfo* info = marker.Get();
    const std::optional<float> position = info ? info->PinPosition() : std::nullopt;
    // A lost marker or pin ends the wait and goes on to the release, so the routine does not poll
    // forever.
    if (!position) break;
    const float difference = std::fabs(*position - info->Height);
    if (difference < 0.05f || (difference < 0.1f && difference > previous)) break;
    previous = difference;
    co_await engine::NextFrame{};
  }
  ReleaseAutomatic();
}

}  // namespace rr
