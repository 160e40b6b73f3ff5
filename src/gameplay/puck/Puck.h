#pragma once
// The puck of one try: turns the joystick's drag into an aim (pulled back like a slingshot),
// shows the predicted path while the user aims, makes the shooter swing and hit, shoots, leaves
// a trail, and reports when it moves and when it has stopped.
//
// Besides the joystick, an automatic channel aims and shoots without touch (the random-angle
// joystick and the demo timelines): a direction in degrees, PointerUp, Backswing, StickBack and
// the hint waits, which release the shot when a moving obstacle reaches a recorded state.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/core/Signal.h"
#include "gameplay/figures/Player.h"

namespace engine {
class Animator;
class LineRenderer;
class PlayableDirector;
class RigidBody2D;
}  // namespace engine

namespace rr {

class ObjectTrail;
class PinInfo;
class Puck;
class TrajectoryRenderer;

// A control on the puck's joystick object. It is handed the puck when the joystick is made and
// drives it from then on: the on-screen stick forwards its knob offset while dragged and at
// release (OnPointerDragEvent / OnPointerUpEvent); the random-angle joystick sweeps the
// automatic aim instead.
class IPuckDriver {
 public:
  virtual ~IPuckDriver() = default;
  virtual void SetPuck(Puck* puck) = 0;
};

class Puck : public engine::Component {
  RR_OBJECT(Puck, engine::Component)

 public:
  static void Reflect(engine::Fields<Puck>& f);

  // Offsets this long or shorter are no deflection.
  static constexpr float DEAD_ZONE = 0.1f;
  // From an accepted release to the force (the stick reaching the puck).
  static constexpr float SHOT_DELAY = 0.15f;
  // From the puck's start to its joystick.
  static constexpr float JOYSTICK_DELAY = 0.5f;

  // Fires once when a shot is released / once when the puck has come to rest (or was stopped).
  // Listeners are removed as it fires.
  engine::Signal<> OnPuckMove;
  engine::Signal<> OnPuckStop;

  // The figure that shoots; set by the stage game.
  engine::Ref<rr::Player> Player;

  engine::Ref<engine::Node> JoystickTemplate;
  engine::Ref<ObjectTrail> ObjectTrailTemplate;
  float SectorSize = 1;                // degrees; 1: free aim
  float RandomAngleJoystickSpeed = 0;  // handed to a random-angle joystick; <= 0 keeps its own
  float JoystickDegrees = 0;           // automatic aim; 0: none
  bool IsResetSetJoystickDegreesAfterShoot = false;
  bool IsPlayerBackswing = true;
  bool IsUseHintedFlag = true;  // one shot per puck
  int32_t HintType = 0;         // the hint kind offered when the puck is ready; 0: none

  // Speed in units per second as of the last physics step while stop detection runs.
  float VelocityMagnitude = 0;

  // --- the joystick's reports ---
  void OnPointerDragEvent(engine::Vec2 point);
  void OnPointerUpEvent(engine::Vec2 point);

  // --- the automatic channel ---
  void SetJoystickDegrees(float degrees);
  void PointerUp();
  void StickBack();
  void StickBack(bool isDisabledLineRenderer);
  void Backswing();
  void WaitPosition();
  void WaitAngle();
  void WaitPin();

  // Ends the motion: stop detection, a stop zone, an ice hole. Fires OnPuckStop once.
  void Stop();
  void ClearEvents();
  // Direction of motion, 0...180 degrees from +x (90 up or down); -180 without a body.
  float UpAngle() const;
  // The aim for a joystick offset: unchanged with free aim or in a demo; else the unit vector
  // of the offset's direction snapped to the sectors.
  engine::Vec2 CheckAngle(engine::Vec2 point) const;

  // Readable state.
  engine::Vec2 LastVector() const { return lastVector; }
  bool IsHinted() const { return isHinted; }
  bool IsStartCheckStop() const { return isStartCheckStop; }
  bool IsCheckStop() const { return isCheckStop; }
  bool IsSetJoystickDegrees() const { return isSetJoystickDegrees; }
  engine::Node* JoystickObject() const { return joystickObj.Get(); }
  engine::LineRenderer* Line() const { return lineRenderer.Get(); }
  TrajectoryRenderer* Trajectory() const { return trajectoryRenderer.Get(); }

  void Awake() override;
  void Start() override;
  void FixedUpdate() override;
  void OnDestroy() override;

 private:
  engine::Routine Ready();
  engine::Routine Shoot(engine::Vec2 aim);
  engine::Routine WaitPositionRoutine(engine::Ref<engine::Node> watched, engine::Vec2 target);
  engine::Routine WaitAngleRoutine(engine::Ref<engine::Node> watched, float target);
  engine::Routine WaitPinRoutine(engine::Ref<PinInfo> marker);
  void CreateJoystick();
  void HideLine();
  // Releases the shot in the automatic direction at full length.
  void ReleaseAutomatic();
  // The scene object of the demo timeline that drives this puck.
  engine::Node* TimelineNode() const;

  engine::Ref<engine::Node> joystickObj;
  engine::Ref<engine::RigidBody2D> rigitBody;
  engine::Ref<TrajectoryRenderer> trajectoryRenderer;
  engine::Ref<engine::LineRenderer> lineRenderer;
  engine::Ref<engine::Animator> animator;
  bool isStartCheckStop = false;
  bool isCheckStop = false;
  engine::Vec2 lastVector;
  bool isSetJoystickDegrees = true;
  bool isHinted = false;
};

}  // namespace rr
