#pragma once
// A stage game that counts its goals and plays no tries, for tests that drive the puck by hand.
#include "gameplay/stage/Game.h"

namespace rr_test {

class GoalCounter : public rr::Game {
  RR_OBJECT(GoalCounter, rr::Game)

 public:
  void Goal() override { ++goals; }
  void Try() override {}
  int goals = 0;
};

}  // namespace rr_test
