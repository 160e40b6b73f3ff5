// Pieces that lack a part still load and play: the piece does nothing it cannot, and the log
// names the object and what it lacks, once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "gameplay/camera/CameraContoller.h"
#include "gameplay/obstacles/Glass.h"
#include "gameplay/ObstacleRink.h"
#include "gameplay/obstacles/Pin.h"
#include "gameplay/obstacles/Semafor.h"
#include "gameplay/obstacles/SectorSpinner.h"
#include "gameplay/obstacles/Spinner.h"
#include "gameplay/obstacles/Teleport.h"
#include "level/MovingByTrajectory.h"
#include "level/RandomObject.h"
#include "level/RandomPosition.h"

using namespace rr;

namespace {

// Builds obstacle pieces with parts left out on the ObstacleRink world, sends a puck across, then
// checks both what the pieces did and what was logged. The fixture listens to the logger before a
// test body runs and keeps the warnings; Said then counts those that hold a given text, so an
// expected 1 fails both for a silent piece and for one that repeats itself.
class BrokenPiecesTest : public rr_test::ObstacleRink {
 protected:
  BrokenPiecesTest() {
    subscription = engine::Logger::Subscribe([this](engine::LogLevel level, const std::string& line, const std::string&) {
      // Only warnings are kept, so the same words at another level count as nothing said.
      if (level == engine::LogLevel::Warning) warnings.push_back(line);
    });
  }
  // The callback holds this, so it must be gone before warnings is destroyed; lines logged while
  // the base class is torn down are no longer collected.
  ~BrokenPiecesTest() override { engine::Logger::Unsubscribe(subscription); }
  int Said(const std::string& part) const {
    int n = 0;
    // A line adds 1 however often it holds the text, since the comparison yields a bool.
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
  // The teleport stands at y 1 and the pane at y 3, both on the puck's line, so a y above 3.5
  // means that neither held it or sent it back.
  EXPECT_GT(puck->GetNode()->Position().y, 3.5f) << "through the teleport without an exit, and the pane";
  EXPECT_NEAR(Velocity(puck).x, 0, 1e-4f);
  EXPECT_TRUE(pane->IsCrashed());
  EXPECT_LT(pin->CurrentPosition, 1) << "the pin still cycles, with nothing to show it";

  EXPECT_EQ(Said("Teleport 'Objects/Lone Teleport' has no OtherTeleport"), 1);
  EXPECT_EQ(Said("Semafor 'Objects/Lone Semafor' has no pins"), 1);
  EXPECT_EQ(Said("Pin 'Objects/Bare Pin' has no animator"), 1);
  // One pane lacks three things and owes a line for each; a single warning for the whole pane
  // would fail here.
  EXPECT_EQ(Said("Glass 'Objects/Bare Pane' has no Normal Crashed"), 1);
  EXPECT_EQ(Said("Glass 'Objects/Bare Pane' has no animator"), 1);
  EXPECT_EQ(Said("Glass 'Objects/Bare Pane' holds the bonus, but the settings have no BonusTemplate"), 1);
}

// The moving, turning and random pieces and the camera, each without what it works from, on a
// rink a puck crosses: nothing moves, turns or appears, and each says so once.
TEST_F(BrokenPiecesTest, MoversSpinnersRandomSpotsAndTheCameraWithoutTheirPartsStayPutAndSaySoOnce) {
  engine::Node* mover = Piece("Still Skater", {-2, 2}, {0.5f, 0.5f}, false);
  auto* path = mover->AddComponent<MovingByTrajectory>();
  // A speed is set so that the missing Trajectory is what keeps the skater still.
  path->Speed = 2;
  path->Move();
  engine::Node* spinner = Piece("Stuck Spinner", {2, 2}, {1.5f, 0.2f}, false);
  spinner->AddComponent<Spinner>();
  engine::Node* sector = Piece("Stuck Sector", {2, 5}, {1.5f, 0.2f}, false);
  sector->AddComponent<SectorSpinner>()->SectorSize = 90;
  engine::Node* spot = objects->CreateChild("Empty Spot");
  spot->SetPosition({-2, 5});
  spot->AddComponent<RandomPosition>()->Delta = {0.5f, 0.5f};
  auto* random = spot->AddComponent<RandomObject>();
  random->CreateObject();
  engine::Node* eye = world.CreateNode("Main Camera");
  auto* camera = eye->AddComponent<engine::Camera>();
  camera->OrthographicSize = 7;
  eye->AddComponent<CameraContoller>()->MinWidth = 9;

  // Taken before the puck is made, so the equality below also relies on MakePuck not placing the
  // puck under objects.
  const size_t before = objects->ChildCount();
  Puck* puck = MakePuck({0, -2}, {0, 6});
  for (int second = 0; second < 2; ++second) {
    Step(50);
    path->Move();  // asked again: still nothing to move along, and no second line
    random->CreateObject();
  }
  EXPECT_GT(puck->GetNode()->Position().y, 4) << "the stage plays on";
  EXPECT_EQ(mover->Position(), (engine::Vec3{-2, 2, 0}));
  EXPECT_EQ(spinner->Rotation(), 0);
  EXPECT_EQ(sector->Rotation(), 0);
  EXPECT_EQ(objects->ChildCount(), before) << "no copy beside the spot";
  EXPECT_FLOAT_EQ(camera->OrthographicSize, 7);

  // The SectorSpinner reports under the name Spinner, and the camera's path has no Objects/ prefix
  // because its node is created on the world itself.
  const struct {
    const char* line;
  } said[] = {
      {"MovingByTrajectory 'Objects/Still Skater' has no Trajectory"},
      {"Spinner 'Objects/Stuck Spinner' has no JoystickTemplate"},
      {"Spinner 'Objects/Stuck Sector' has no JoystickTemplate"},
      {"RandomObject 'Objects/Empty Spot' has no Objects"},
      {"CameraContoller 'Main Camera' has no MinHeight"},
  };
  for (const auto& s : said) EXPECT_EQ(Said(s.line), 1) << s.line;
}

}  // namespace
