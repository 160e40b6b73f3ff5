/*
 * Each FixedUpdate adds RotationSpeed times the step length to the node's local rotation, until
 * ToZero has been called and the angle is close to upright. Awake looks up a figure for the node;
 * the first step that turns it starts the shuffling and then forgets the figure, so it is told
 * once.
 */
#include "level/Rotation.h"

#include <cmath>

#include "engine/core/FieldCodec.h"
#include "engine/core/World.h"
#include "level/IShufflingFigure.h"
#include "level/IStageDressing.h"

namespace rr {
namespace {

// fmod keeps the sign of its input: -30 stays -30 and becomes 330 here, while 390 becomes 30.
float Degrees0To360(float degrees) {
  float d = std::fmod(degrees, 360.f);
  return d < 0 ? d + 360.f : d;
}

}  // namespace

void Rotation::Reflect(engine::Fields<Rotation>& f) {
  f.Field("RotationSpeed", &Rotation::RotationSpeed)
      .Field("ZeroRotationSpeed", &Rotation::ZeroRotationSpeed)
      .Method("ToZero", &Rotation::ToZero);
}

void Rotation::Awake() { player = FindShufflingFigure(GetNode(), playerRef); }

void Rotation::Start() {
  if (IsObjectSlowdownActive(GetWorld())) Slowdown();
}

void Rotation::ToZero() {
  toZero = true;
  const float angle = Degrees0To360(GetNode()->LocalRotation());
  // At 90 the speed is negative and the angle falls to 0; at 270 it is positive and climbs to 360.
  // This replaces the old speed, including one halved by Slowdown.
  RotationSpeed = angle < 180 ? -ZeroRotationSpeed : ZeroRotationSpeed;
}

void Rotation::FixedUpdate() {
  if (engine::World* world = GetWorld()) Step(world->Time().fixedDeltaTime);
}

void Rotation::Step(float dt) {
  engine::Node* node = GetNode();
  if (toZero && std::fabs(Degrees0To360(node->LocalRotation())) < ZERO_WINDOW) return;
  node->SetLocalRotation(node->LocalRotation() + RotationSpeed * dt);
  if (player && playerRef) player->Shuffling(true, false);
  player = nullptr;
  playerRef.Reset();
}

}  // namespace rr
