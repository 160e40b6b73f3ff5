// Pieces that lack a part still load and play: the piece does nothing it cannot, and the log
// names the object and what it lacks, once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "gameplay/Glass.h"
#include "gameplay/ObstacleRink.h"
#include "gameplay/Pin.h"
#include "gameplay/Semafor.h"
#include "gameplay/Teleport.h"

using namespace rr;

namespace {

class BrokenPiecesTest : public rr_test::ObstacleRink {
 protected:
  BrokenPiecesTest() {
    subscription = engine::Logger::Subscribe([this](engine::LogLevel level, const std::string& line, const std::string&) {
      if (level == engine::LogLevel::Warning) warnings.push_back(line);
    });
  }
  ~BrokenPiecesTest() override { engine::Logger::Unsubscribe(subscription); }
  int Said(const std::string& part) const {
    int n = 0;
    for (const std::string& w : warnings) n += w.find(part) != std::string::npos;
    return n;
  }

  int subscription = 0;
  std::vector<std::string> warnings;
};

TEST_F(BrokenPiecesTest, APieceWithoutItsPartsDoesWhatItCanAndSaysWhatItLacksOnce) {
  Piece("Lone Teleport", {0, 1}, {0.6f, 0.6f}, true)->AddComponent<Teleport>();
  Piece("Lone Semafor", {3, 3}, {0.4f, 0.4f}, false)->AddComponent<Semafor>();
  Pin* pin = objects->CreateChild("Bare Pin")->AddComponent<Pin>();
  pin->IsAuto = true;
  Glass* pane = Piece("Bare Pane", {0, 3}, {4, 0.1f}, true)->AddComponent<Glass>();
  pane->StrengthToScratch = 1;
  pane->HasBonus = true;  // and the fixture's settings have no bonus template

  Puck* puck = MakePuck({0, 0}, {0, 6});
  Step(60);
  EXPECT_GT(puck->GetNode()->Position().y, 3.5f) << "through the teleport without an exit, and the pane";
  EXPECT_NEAR(Velocity(puck).x, 0, 1e-4f);
  EXPECT_TRUE(pane->IsCrashed());
  EXPECT_LT(pin->CurrentPosition, 1) << "the pin still cycles, with nothing to show it";

  EXPECT_EQ(Said("Teleport 'Objects/Lone Teleport' has no OtherTeleport"), 1);
  EXPECT_EQ(Said("Semafor 'Objects/Lone Semafor' has no pins"), 1);
  EXPECT_EQ(Said("Pin 'Objects/Bare Pin' has no animator"), 1);
  EXPECT_EQ(Said("Glass 'Objects/Bare Pane' has no Normal Crashed"), 1);
  EXPECT_EQ(Said("Glass 'Objects/Bare Pane' has no animator"), 1);
  EXPECT_EQ(Said("Glass 'Objects/Bare Pane' holds the bonus, but the settings have no BonusTemplate"), 1);
}

}  // namespace
