#include "gameplay/stage/FastForward.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/World.h"
#include "gameplay/puck/Puck.h"
#include "gameplay/stage/Attack.h"

namespace rr {

void FastForward::Reflect(engine::Fields<FastForward>& f) {
  f.Field("Speed", &FastForward::Speed);
}

bool FastForward::Engage() {
  engine::World* world = GetWorld();
  auto* stage = dynamic_cast<Attack*>(Game::InstanceIfAny());
  Puck* puck = stage ? stage->CurrentPuck() : nullptr;
  // Not while aiming, after the goal, or over a pause (scale 0) or a slowed demo.
  if (!world || !puck || !puck->IsHinted() || stage->IsGoal || world->TimeScale() != 1.f || Speed <= 1.f) return false;
  engaged_ = true;
  puck_ = puck;
  world->SetTimeScale(Speed);
  return true;
}

void FastForward::OnPointerDown(const engine::PointerData&) { Engage(); }

void FastForward::Update() {
  if (!engaged_) return;
  engine::World* world = GetWorld();
  if (!world || world->TimeScale() != Speed) {
    // Someone else set the clock (a pause, a dialog): theirs now.
    engaged_ = false;
    puck_.Reset();
    return;
  }
  auto* stage = dynamic_cast<Attack*>(Game::InstanceIfAny());
  // The try is over when its puck is gone (the next try) or a goal was scored.
  if (!stage || stage->IsGoal || !puck_ || stage->CurrentPuck() != puck_.Get()) Release();
}

void FastForward::OnDisable() {
  if (engaged_) Release();
}

void FastForward::Release() {
  engaged_ = false;
  puck_.Reset();
  if (engine::World* world = GetWorld(); world && world->TimeScale() == Speed) world->SetTimeScale(1);
}

}  // namespace rr
