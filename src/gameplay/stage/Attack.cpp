/*
 * Runs a stage as a chain of tries driven by the puck's events. Try replaces the puck, listens to
 * its move and stop events and, in a demo, starts the timeline for that try. A stop waits out a
 * delay and then leads to another Try or to Lose, while Goal cancels that wait and ends the stage
 * as cleared after a delay of its own. The flags isStop, IsGoal and isLost guard these paths: one
 * stop counts per try, and whichever of goal and loss comes first decides the stage.
 */
#include "gameplay/stage/Attack.h"

#include <algorithm>
#include <cmath>

#include "config/AppSettings.h"
#include "core/GameSupport.h"
#include "core/TimelineExtension.h"
#include "engine/physics/Collider2D.h"
#include "gameplay/obstacles/GoalLine.h"
#include "gameplay/figures/Crowd.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "core/StageHost.h"

namespace rr {
namespace {

// The gap between the puck's edge and the nearest goal line is at most the puck's width.
bool StoppedNearGoal(const Puck& puck, engine::Node& stage) {
  const auto* circle = puck.GetComponent<engine::CircleCollider2D>();
  if (!circle) return false;
  const engine::Vec2 scale = puck.GetNode()->LossyScale();
  // The larger axis scale sets the world radius. A radius of 0.5 at scale 2 gives 1, so the test
  // below passes while the centre is at most 3 from a line.
  const float radius = circle->Radius() * std::max(std::abs(scale.x), std::abs(scale.y));
  const engine::Vec3 at = puck.GetNode()->Position();
  for (GoalLine* line : stage.GetComponentsInChildren<GoalLine>())
    if (line->GetNode()->ActiveInHierarchy() && line->DistanceTo({at.x, at.y}) - radius <= 2 * radius) return true;
  return false;
}

}  // namespace

void Attack::Reflect(engine::Fields<Attack>& f) {
  f.Field("PuckPoint", &Attack::PuckPoint)
      .Field("Timelines", &Attack::Timelines)
      .Field("Complexity", &Attack::Complexity)
      .Method("OnPuckMove", &Attack::OnPuckMove)
      .Method("OnPuckStop", &Attack::OnPuckStop);
}

void Attack::Try() {
  engine::World* world = GetWorld();
  // The old puck goes silent before it goes: a late stop of it must not reach this try.
  if (Puck* old = puck.Get()) {
    old->OnPuckStop.Clear();
    old->OnPuckMove.Clear();
    if (world) world->Destroy(old->GetNode());
  }
  puck.Reset();
  isStop = false;
  // Counted before the display call, so the first try shows as 1.
  ++currentTry;
  ShowCurrentTry(CurrentTry());
  const bool demo = IsDemoMode();
  if (!demo) ShowJoysticks(true);
  if (!PuckTemplate || !world) return;

  engine::Node* copy = world->Instantiate(*PuckTemplate->GetNode(), GameSupport::Find(GameSupport::OBJECT_OBJECTS));
  copy->SetPosition(PuckPoint ? PuckPoint->Position() : engine::Vec3{});
  copy->SetRotation(0);
  puck = copy->GetComponent<Puck>();
  if (currentTry >= 2) PlaySound("Appear");
  if (!puck) return;
  puck->Player = PuckPoint ? PuckPoint->GetComponentInChildren<Player>() : nullptr;
  // The callbacks test this reference first, so an event that arrives after the component is gone
  // does nothing.
  engine::Ref<Attack> self = this;
  puck->OnPuckStop.Add([self] {
    if (self) self->OnPuckStop();
  });
  puck->OnPuckMove.Add([self] {
    if (self) self->OnPuckMove();
  });

  // Tries count from 1 and children from 0, so try 1 plays child 0. A try beyond the last child
  // starts no timeline.
  if (demo && Timelines && static_cast<int>(Timelines->ChildCount()) >= currentTry) {
    engine::Node* holder = Timelines->Children()[currentTry - 1];
    engine::PlayableDirector* director = holder->GetComponent<engine::PlayableDirector>();
    if (director) {
      // Each try has a new puck, so the track has to be bound again before playing.
      TimelineExtension::BindTimelineTracks(director, {{"Puck", puck.Get()}});
      engine::Ref<engine::PlayableDirector> play = director;
      StartRoutine(StageHost::After(StageSettings().TimelineStartDelay, [play] {
        if (play) play->Play();
      }));
    }
    Timeline = director;
  }
}

void Attack::OnPuckMove() { ShowJoysticks(false); }

void Attack::OnPuckStop() {
  if (isStop || IsGoal) return;
  isStop = true;
  engine::Ref<Attack> self = this;
  StartRoutine(StageHost::After(StageSettings().TimeoutAfterStop, [self] {
    if (!self || self->IsGoal) return;
    if (self->CanTry()) self->Try();
    else self->Lose();
  }));
}

void Attack::Lose() {
  isLost = true;
  // Settled before EndStage, so whatever that call sets off can already read it.
  nearMiss = puck.Get() && GetNode() && StoppedNearGoal(*puck.Get(), *GetNode());
  ShowCurrentTry(CurrentTry() + 1);
  PlaySound("Lose");
  StageHost* gm = StageHost::Find();
  ShowVictory(gm ? gm->GetWinner(CommandType::Opponent) : CommandType::Opponent);
  HideAllTrails();
  if (gm) gm->EndStage(AppState::StageFailed);
}

void Attack::Goal() {
  // A puck a stop zone ended may slide on into the net after the stage is lost: too late.
  if (IsGoal || isLost) return;
  IsGoal = true;
  PlaySound("Goal");
  PlaySound("Cheer");
  if (engine::Node* node = GetNode())
    for (Crowd* crowd : node->GetComponentsInChildren<Crowd>()) crowd->Cheer();
  StageHost* gm = StageHost::Find();
  ShowVictory(gm ? gm->GetWinner(CommandType::Player) : CommandType::Player);
  HideAllTrails();
  // A goal wins over a pending stop, and a demo's next shot must not start.
  StopAllRoutines();
  // Started only after StopAllRoutines, which would otherwise cancel it too. The host is looked up
  // again when the delay ends, as it may be gone by then.
  StartRoutine(StageHost::After(StageSettings().TimeoutAfterStageClear, [] {
    if (StageHost* controller = StageHost::Find()) controller->EndStage(AppState::StageClear);
  }));
}

}  // namespace rr
