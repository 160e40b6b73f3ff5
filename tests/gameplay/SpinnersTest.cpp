// The self-sweeping joystick and the dial spinners, driven by hand on small fixtures.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/World.h"
#include "gameplay/obstacles/SectorSpinner.h"
#include "gameplay/puck/Puck.h"
#include "gameplay/puck/RandomAngleJoystick.h"
#include "gameplay/stage/Game.h"

using namespace rr;

namespace {

// Nodes made in the fixture's own world are stepped by calling their components' methods directly,
// so no frame runs between two checks. For the joystick, Stick ties a puck to it, Step carries the
// sweep's angle into the puck's JoystickDegrees, and pointer events from At play the press, drag
// and release. For the dials, the drag and up handlers take the knob's offset, and the result is
// read from the node's local rotation. The stub's empty outcomes let a stage exist just for its
// mirroring flag.
class StageStub : public Game {
  RR_OBJECT(StageStub, Game)

 public:
  void Goal() override {}
  void Try() override {}
};

// Wraps into one turn. fmod keeps the sign of its input, so -450 gives -90 and needs the added
// turn to become 270.
float Angle360(float degrees) {
  float d = std::fmod(degrees, 360.f);
  return d < 0 ? d + 360.f : d;
}

class SpinnersTest : public ::testing::Test {
 protected:
  RandomAngleJoystick* Stick(Puck* puck) {
    auto* stick = world.CreateNode("Stick")->AddComponent<RandomAngleJoystick>();
    stick->Radius = 100;
    stick->SetPuck(puck);
    return stick;
  }
  // The scale of 100 equals the Radius set in Stick, so an offset of 0.05 means 5 canvas units, a
  // twentieth of the radius.
  static engine::PointerData At(engine::Vec2 offset) {
    engine::PointerData p;
    p.canvasPosition = offset * 100.f;
    return p;
  }
  engine::World world;
};

TEST_F(SpinnersTest, TheSweepStepsBySpeedAndTurnsBackOnceItPassesTheSector) {
  auto* puck = world.CreateNode("Puck")->AddComponent<Puck>();
  RandomAngleJoystick* stick = Stick(puck);
  stick->SectorSize = 30;
  stick->Speed = 60;
  // 60 degrees a second for 0.02 s is a step of 1.2 degrees.
  stick->Step(0.02f);
  EXPECT_FLOAT_EQ(stick->CurrentDegrees(), 1.2f);
  EXPECT_FLOAT_EQ(puck->JoystickDegrees, 1.2f);
  float lowest = 0, highest = 0;
  int turns = 0;
  float previous = stick->Multiplier();
  for (int i = 0; i < 200; ++i) {
    stick->Step(0.02f);
    lowest = std::min(lowest, stick->CurrentDegrees());
    highest = std::max(highest, stick->CurrentDegrees());
    turns += stick->Multiplier() != previous;
    previous = stick->Multiplier();
  }
  // The turn comes after the limit is crossed, so the sweep may overshoot 30 by up to one step, to
  // 31.2.
  EXPECT_GT(highest, 30);
  EXPECT_LE(highest, 31.2f + 1e-3f);
  EXPECT_LT(lowest, -30);
  EXPECT_GE(lowest, -31.2f - 1e-3f);
  // The 200 steps cover 240 degrees: about 31 to the first turn, then about 62 between turns.
  EXPECT_GE(turns, 3);

  puck->RandomAngleJoystickSpeed = 90;  // the puck's own speed wins when positive
  // The puck's speed is taken over in SetPuck, so a change made later needs a second call.
  stick->SetPuck(puck);
  EXPECT_FLOAT_EQ(stick->Speed, 90);
}

TEST_F(SpinnersTest, OnAHorizontallyMirroredStageOnlyANonReflectingStickAimsTheOtherWay) {
  auto* stage = world.CreateNode("Stage")->AddComponent<StageStub>();
  struct Case {
    bool mirrored, reflection;
    float aim;
  };
  // The aim makes a half turn, 12 - 180 = -168, exactly when the two flags differ.
  for (const Case c : {Case{false, false, 12}, Case{true, false, -168}, Case{true, true, 12}, Case{false, true, -168}}) {
    stage->IsHorizontalMovement = c.mirrored;
    auto* puck = world.CreateNode("Puck")->AddComponent<Puck>();
    RandomAngleJoystick* stick = Stick(puck);
    stick->Speed = 600;
    stick->IsReflection = c.reflection;
    stick->Step(0.02f);
    EXPECT_FLOAT_EQ(puck->JoystickDegrees, c.aim) << "mirrored " << c.mirrored << ", reflecting " << c.reflection;
  }
}

TEST_F(SpinnersTest, AReleaseNearTheCentreKeepsThePuckReadyAndAFarOneShootsAndLetsGo) {
  auto* puck = world.CreateNode("Puck")->AddComponent<Puck>();
  RandomAngleJoystick* stick = Stick(puck);
  stick->Step(0.02f);
  stick->OnPointerDown(At({0.05f, 0}));
  stick->OnPointerUp(At({0.05f, 0}));
  EXPECT_EQ(stick->AimedPuck(), puck);
  EXPECT_TRUE(puck->IsSetJoystickDegrees());

  stick->OnPointerDown(At({0, -0.2f}));
  stick->OnPointerDrag(At({0, -0.8f}));
  stick->OnPointerUp(At({0, -0.8f}));
  EXPECT_EQ(stick->AimedPuck(), nullptr);
  EXPECT_FALSE(puck->IsSetJoystickDegrees());  // released along the sweep
}

TEST_F(SpinnersTest, ASpinnerTurnsByTheChangeOfTheKnobsAngleLikeADial) {
  auto* spinner = world.CreateNode("Spinner")->AddComponent<Spinner>();
  spinner->OnPointerDragEvent({1, 0});  // the first drag only takes the angle
  EXPECT_FLOAT_EQ(spinner->GetNode()->LocalRotation(), 0);
  // Angles run counterclockwise from straight up: {1, 0} is 270 and the next knob position 315,
  // hence the turn of 45.
  EXPECT_FLOAT_EQ(spinner->StartAngle(), 270);
  spinner->OnPointerDragEvent({0.7071f, 0.7071f});
  EXPECT_NEAR(spinner->GetNode()->LocalRotation(), 45, 1e-3f);
  spinner->OnPointerDragEvent({0.05f, 0});  // back in the dead zone: starts over
  EXPECT_FLOAT_EQ(spinner->StartAngle(), 0);
  // Only takes the angle again. Measured from the old 315, this knob position at 180 would have
  // swung the dial by -135.
  spinner->OnPointerDragEvent({0, -1});
  EXPECT_NEAR(spinner->GetNode()->LocalRotation(), 45, 1e-3f);
  spinner->OnPointerUpEvent({0, -1});
  EXPECT_FLOAT_EQ(spinner->StartAngle(), 0);
}

TEST_F(SpinnersTest, ASectorSpinnerSnapsToTheNearestSectorWithTiesToTheEvenOne) {
  struct Case {
    float sector, released, rest;
    bool snaps;
  };
  // 135 / 90 = 1.5 rounds to the even 2, so 180; 350 rounds to 360, which reads as 0. A dial
  // already on a sector, or with a sector of 0, has nothing to snap to.
  const Case cases[] = {{90, 100, 90, true}, {90, 135, 180, true}, {90, 350, 0, true},
                        {90, 180, 180, false}, {0, 100, 100, false}, {45, 10, 0, true}};
  for (const Case& c : cases) {
    engine::Node* n = world.CreateNode("Dial");
    n->SetLocalRotation(c.released);
    auto* spinner = n->AddComponent<SectorSpinner>();
    spinner->SectorSize = c.sector;
    // Seven parts would be about 51.4 degrees each, so the expected rests show that SectorSize
    // alone decides.
    spinner->PartCounts = 7;
    spinner->OnPointerUpEvent({0, 1});
    EXPECT_EQ(spinner->IsSnapping(), c.snaps) << c.released;
    int steps = 0;
    // The cap keeps a snap that never ends from hanging the test; the check below then fails.
    while (spinner->IsSnapping() && steps < 100) {
      spinner->FixedUpdate();
      ++steps;
    }
    EXPECT_LE(steps, 9) << c.released;
    // A dial resting a hair below zero would wrap to almost 360; the small offset lifts it over,
    // and the tolerance allows for it.
    EXPECT_NEAR(Angle360(n->LocalRotation() + 1e-3f), c.rest, 2e-3f) << c.released;
  }
}

TEST_F(SpinnersTest, TouchingASnappingSpinnerStopsTheSnap) {
  engine::Node* n = world.CreateNode("Dial");
  n->SetLocalRotation(100);
  auto* spinner = n->AddComponent<SectorSpinner>();
  spinner->OnPointerUpEvent({0, 1});
  spinner->FixedUpdate();
  ASSERT_TRUE(spinner->IsSnapping());
  // A first drag just takes the knob's angle, so the dial stays where the snap had brought it.
  spinner->OnPointerDragEvent({1, 0});
  EXPECT_FALSE(spinner->IsSnapping());
  const float at = n->LocalRotation();
  spinner->FixedUpdate();
  EXPECT_FLOAT_EQ(n->LocalRotation(), at);
}

}  // namespace
