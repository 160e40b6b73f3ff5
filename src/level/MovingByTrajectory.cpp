/*
 * Moves a node through its list of relative segments. Move selects the first segment,
 * SolveVelocity turns the current one into a velocity, and each Step advances by it, landing on
 * the segment's end before the next begins. A targetIndex of -1 means there is no path under way.
 * Callbacks may destroy the object, so Step and Notify check weak references after them.
 */
#include "level/MovingByTrajectory.h"

#include <cmath>

#include "engine/core/FieldCodec.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "level/IShufflingFigure.h"
#include "level/IStageDressing.h"

namespace rr {

void MovingByTrajectory::Reflect(engine::Fields<MovingByTrajectory>& f) {
  f.Field("isActive", &MovingByTrajectory::isActive)
      .Field("Speed", &MovingByTrajectory::Speed)
      .Field("Trajectory", &MovingByTrajectory::Trajectory)
      .Field("Cycling", &MovingByTrajectory::Cycling)
      .Field("DeleteByFinish", &MovingByTrajectory::DeleteByFinish)
      .Method("Move", &MovingByTrajectory::Move)
      .Method("Stop", &MovingByTrajectory::Stop);
}

void MovingByTrajectory::Awake() {
  if (isActive) Move();
  player = FindShufflingFigure(GetNode(), playerRef);
}

void MovingByTrajectory::Start() {
  if (IsObjectSlowdownActive(GetWorld())) Slowdown();
}

void MovingByTrajectory::Slowdown() {
  // Awake may already have solved a velocity at full speed, so it is halved along with Speed.
  // Timed segments keep their durations.
  if (Speed > 0) targetVelocity = targetVelocity * 0.5f;
  Speed *= 0.5f;
}

void MovingByTrajectory::Move() {
  if (Trajectory.empty()) {
    if (!complained) engine::LogWarning("MovingByTrajectory '" + GetNode()->Path() + "' has no Trajectory: it stays where it is");
    complained = true;
    return;
  }
  targetIndex = 0;
  IsWorked = true;
  currentPosition = {};
  SolveVelocity();
}

// Step returns at once on a negative index; a later Move starts again from the first segment.
void MovingByTrajectory::Stop() { targetIndex = -1; }

void MovingByTrajectory::SolveVelocity() {
  if (targetIndex < 0 || targetIndex >= static_cast<int>(Trajectory.size())) return;
  const engine::Vec3 s = Trajectory[targetIndex];
  if (Speed > 0) {
    const float length = std::sqrt(s.x * s.x + s.y * s.y + s.z * s.z);
    // At Speed 10, a segment (3, 4, 0) has length 5 and gives (6, 8). The length check avoids
    // dividing by zero.
    targetVelocity = length <= 1e-5f ? engine::Vec2{} : engine::Vec2{s.x, s.y} / length * Speed;
  } else {
    // A zero or negative duration is content's mistake: the segment is then done at once.
    targetVelocity = s.z > 0 ? engine::Vec2{s.x, s.y} / s.z : engine::Vec2{};
  }
}

void MovingByTrajectory::FixedUpdate() {
  if (engine::World* world = GetWorld()) Step(world->Time().fixedDeltaTime);
}

void MovingByTrajectory::Step(float dt) {
  if (targetIndex < 0 || !IsWorked) return;
  // The figure is told once, then both references are dropped so that later steps skip it.
  if (player && playerRef) player->Shuffling(true, false);
  player = nullptr;
  playerRef.Reset();
  engine::Ref<MovingByTrajectory> self = this;
  engine::Vec2 step = targetVelocity * dt;
  currentPosition = currentPosition + step;
  const engine::Vec3 s = Trajectory[targetIndex];
  const engine::Vec2 segment{s.x, s.y};
  // With zero velocity the distance would never grow, so the segment ends on this step.
  const bool degenerate = targetVelocity.SqrLength() == 0;
  if (degenerate || currentPosition.Length() >= segment.Length()) {
    // Land exactly on the segment's end.
    step = segment - (currentPosition - step);
    // Index, progress and velocity are all set before subscribers are called, so a Move made from
    // a callback is not overwritten.
    if (targetIndex + 1 < static_cast<int>(Trajectory.size())) ++targetIndex;
    else targetIndex = Cycling ? 0 : -1;
    currentPosition = {};
    SolveVelocity();
    PartFinish();
    if (!self) return;
  }
  // Along the object's own turned axes (its scale does not count: a mirrored stage rewrites the
  // path instead).
  engine::Node* node = GetNode();
  const float r = node->Rotation() * engine::kDegToRad;
  const engine::Vec3 p = node->Position();
  node->SetPosition({p.x + step.x * std::cos(r) - step.y * std::sin(r), p.y + step.x * std::sin(r) + step.y * std::cos(r), p.z});
  // Comes last, so that subscribers find the object already at the path's end and nothing here
  // touches members afterwards.
  if (targetIndex == -1) MovingFinish();
}

void MovingByTrajectory::SubscribeOnPartFinishDelegate(OnFinishDelegate method) {
  onPartFinish.push_back(std::move(method));
}

void MovingByTrajectory::SubscribeOnMovingFinishDelegate(OnFinishDelegate method) {
  onMovingFinish.push_back(std::move(method));
}

void MovingByTrajectory::Notify(const std::vector<OnFinishDelegate>& list) {
  // A copy: a callback may subscribe more, or destroy this object.
  const std::vector<OnFinishDelegate> callbacks = list;
  // Once a callback has destroyed the node, the remaining ones are not called.
  engine::Ref<engine::Node> node = GetNode();
  for (const OnFinishDelegate& callback : callbacks) {
    if (!node) return;
    if (callback) callback(node.Get());
  }
}

void MovingByTrajectory::PartFinish() { Notify(onPartFinish); }

void MovingByTrajectory::MovingFinish() {
  if (!DeleteByFinish) Notify(onMovingFinish);
}

void MovingByTrajectory::OnDestroy() {
  onPartFinish.clear();
  onMovingFinish.clear();
}

}  // namespace rr
