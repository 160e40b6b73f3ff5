/*
 * Shifts the node by a random offset in Start, then releases the actions queued on this component.
 */
#include "level/RandomPosition.h"

#include <cmath>
#include <random>

#include "core/SharedRandom.h"
#include "engine/core/FieldCodec.h"
#include "level/IStageDressing.h"

namespace rr {
namespace {

// The sign of the limit does not matter, and nextafter brings the limit itself into the half-open
// range.
float Uniform(float limit) {
  if (limit == 0) return 0;
  const float a = std::fabs(limit);
  return std::uniform_real_distribution<float>(-a, std::nextafter(a, 2 * a))(SharedRandom::Generator());
}

}  // namespace

void RandomPosition::Reflect(engine::Fields<RandomPosition>& f) { f.Field("Delta", &RandomPosition::Delta); }

void RandomPosition::Start() {
  // A demo replays shots recorded on the authored spot.
  if (!IsArrangementFixed(GetWorld())) {
    const engine::Vec2 offset{Uniform(Delta.x), Uniform(Delta.y)};
    engine::Node* node = GetNode();
    const float r = node->Rotation() * engine::kDegToRad;
    const engine::Vec3 p = node->Position();
    // Turns the offset into world axes: at 90 degrees, (1, 0) becomes (0, 1).
    node->SetPosition({p.x + offset.x * std::cos(r) - offset.y * std::sin(r),
                       p.y + offset.x * std::sin(r) + offset.y * std::cos(r), p.z});
  }
  // Called in the fixed arrangement too, or the waiting actions would never run.
  Ready();
}

}  // namespace rr
