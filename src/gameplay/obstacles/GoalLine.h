#pragma once
// The line across the goal mouth: a puck that enters it scores. A fast one also shakes the net.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace rr {

class GoalLine : public engine::Component {
  RR_OBJECT(GoalLine, engine::Component)

 public:
  static void Reflect(engine::Fields<GoalLine>& f);

  // Speed (units per second) a scoring puck must exceed for the net's "Goal" animation.
  float StrengthToScratch = 0;

  // A scoring puck slows to this (units per second) and is damped, so it settles in the net.
  static constexpr float NET_SPEED = 2.5f;
  static constexpr float NET_DAMPING = 6.f;

  void OnTriggerEnter(const engine::ContactInfo& contact) override;

  // Distance from a world point to the line across the mouth; without its edge, infinity.
  float DistanceTo(engine::Vec2 world) const;
};

}  // namespace rr
