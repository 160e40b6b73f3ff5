#pragma once
// Moves its object along a path of relative segments, one physics step at a time: at a constant
// speed, or taking each segment's own duration; once or over and over. Subscribers hear of the
// end of every segment and of the path. Stage pieces, the camera's glide and page slides use it.
// A figure carried along starts shuffling on the first step.
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Node.h"

namespace rr {

class IShufflingFigure;

class MovingByTrajectory : public engine::Component {
  RR_OBJECT(MovingByTrajectory, engine::Component)

 public:
  using OnFinishDelegate = std::function<void(engine::Node*)>;

  static void Reflect(engine::Fields<MovingByTrajectory>& f);

  bool isActive = false;  // start as soon as the object is made
  bool IsWorked = false;  // set by the first Move(); steps run only then
  float Speed = 0;        // > 0: units per second; <= 0: each segment's z is its duration
  // Each (x, y, z): the offset to the segment's end, and its seconds when Speed <= 0.
  std::vector<engine::Vec3> Trajectory;
  bool Cycling = false;
  bool DeleteByFinish = false;  // the end of the path is silent

  bool IsActive() const { return isActive; }
  int TargetIndex() const { return targetIndex; }
  engine::Vec2 TargetVelocity() const { return targetVelocity; }

  // Starts (or restarts) the path from its first segment; nothing with an empty path.
  void Move();
  // Stops at once, without a notification.
  void Stop();
  void SubscribeOnPartFinishDelegate(OnFinishDelegate method);
  void SubscribeOnMovingFinishDelegate(OnFinishDelegate method);
  void PartFinish();
  void MovingFinish();

  // Halves the speed of a demo of a stage that asks for it (once, when it first runs).
  void Slowdown();

  void Awake() override;
  void Start() override;
  void FixedUpdate() override;
  void OnDestroy() override;

  // One physics step of this length (FixedUpdate takes the world's fixed step).
  void Step(float dt);

 private:
  void SolveVelocity();
  void Notify(const std::vector<OnFinishDelegate>& list);

  IShufflingFigure* player = nullptr;
  engine::Ref<engine::Component> playerRef;  // keeps `player` honest
  int targetIndex = -1;
  engine::Vec2 currentPosition;
  engine::Vec2 targetVelocity;
  std::vector<OnFinishDelegate> onMovingFinish;
  std::vector<OnFinishDelegate> onPartFinish;
  bool complained = false;
};

}  // namespace rr
