// A stage with moving figures, played by its demo to the goal: when the goal is scored the
// figures stop where they are and stay there while the stage-end screen comes up.
#include <gtest/gtest.h>

#include <vector>

#include "config/DataLists.h"
#include "engine/core/Node.h"
#include "gameplay/BootedApp.h"
#include "gameplay/figures/Player.h"
#include "gameplay/stage/Game.h"
#include "level/MovingByTrajectory.h"

using namespace rr;

namespace {

TEST(StageEndMoversTest, TheGoalStopsTheMovingFiguresWhereTheyStand) {
  rr_test::BootedApp booted({}, "rr-stage-end-movers-");
  ASSERT_NE(booted.gm, nullptr);
  const auto& stages = DataLists::GetSettings()->AttackStages;
  int position = -1;
  // Stops at the first stage that has a mover on a node with a Player, skipping null entries; -1
  // survives only when no stage qualifies.
  for (size_t i = 0; i < stages.size() && position < 0; ++i)
    if (stages[i])
      for (MovingByTrajectory* mover : stages[i]->GetComponentsInChildren<MovingByTrajectory>(true))
        if (mover->GetComponent<Player>()) position = static_cast<int>(i);
  ASSERT_GE(position, 0) << "no stage with a moving figure";
  booted.gm->GoToState(AppState::StageSelection, true, 0);
  booted.app->RunHeadless(0.1);
  // The index found above goes in as the state's argument, so the demo plays that stage.
  booted.gm->GoToState(AppState::Game, true, position);
  booted.app->RunHeadless(0.1);
  booted.gm->GoToState(AppState::StageDemo, true, 0);
  booted.app->RunHeadless(0.1);
  Game* game = Game::InstanceIfAny();
  ASSERT_NE(game, nullptr);
  std::vector<MovingByTrajectory*> movers;
  for (MovingByTrajectory* mover : game->GetNode()->GetComponentsInChildren<MovingByTrajectory>())
    if (mover->GetComponent<Player>()) movers.push_back(mover);
  ASSERT_FALSE(movers.empty());
  // Held by value, so the comparison after half a second is with the old position. Without it,
  // figures that never moved would pass the final check.
  const engine::Vec3 early = movers.front()->GetNode()->Position();
  booted.app->RunHeadless(0.5);
  EXPECT_NE(movers.front()->GetNode()->Position(), early) << "skating before the goal";

  // Short slices end the run within 0.02 seconds of the goal, so positions are read just after it;
  // 30 seconds bounds a demo that never scores.
  for (double t = 0; t < 30 && !game->IsGoal; t += 0.02) booted.app->RunHeadless(0.02);
  ASSERT_TRUE(game->IsGoal) << "the demo scores";
  std::vector<engine::Vec3> atGoal;
  for (MovingByTrajectory* mover : movers) {
    EXPECT_EQ(mover->TargetIndex(), -1);
    atGoal.push_back(mover->GetNode()->Position());
  }
  booted.app->RunHeadless(1.0);
  // Compared exactly, so any drift during the extra second fails.
  for (size_t i = 0; i < movers.size(); ++i) EXPECT_EQ(movers[i]->GetNode()->Position(), atGoal[i]);
}

}  // namespace
