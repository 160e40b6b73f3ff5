// Path movers, spinning objects and flips, stepped by hand with the physics step's length.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/World.h"
#include "level/FlipByX.h"
#include "level/IShufflingFigure.h"
#include "level/IStageDressing.h"
#include "level/MovingByTrajectory.h"
#include "level/Rotation.h"

using namespace rr;

namespace {

// Movers, rotations and flips are built in a bare world and driven mostly by calling Step by hand,
// so that distances and step counts can be worked out on paper. Mover fills in a path and hooks
// both callbacks to the fixture's shared tallies, the test calls Move, and RunToEnd steps until no
// target is left. Tests that depend on Start run a world frame instead. At 0.02 s, fifty steps
// make a second.
constexpr float kStep = 0.02f;

class FigureProbe : public engine::Component, public IShufflingFigure {
  RR_OBJECT(FigureProbe, engine::Component)

 public:
  void Shuffling(bool isShuffling, bool) override { calls.push_back(isShuffling); }
  std::vector<bool> calls;
};

class DemoStage : public engine::Component, public IStageDressing {
  RR_OBJECT(DemoStage, engine::Component)

 public:
  bool IsObjectSlowdownActive() const override { return true; }
  bool IsArrangementFixed() const override { return true; }
};

class MovingObjectsTest : public ::testing::Test {
 protected:
  // Move is left to the caller, so a test can still turn, place or flag the object first. The
  // tallies gather the events of all movers in a test, so their expected values are sums.
  MovingByTrajectory* Mover(std::vector<engine::Vec3> path, float speed, bool cycling = false) {
    engine::Node* n = world.CreateNode("Mover");
    auto* m = n->AddComponent<MovingByTrajectory>();
    m->Trajectory = std::move(path);
    m->Speed = speed;
    m->Cycling = cycling;
    m->SubscribeOnPartFinishDelegate([this](engine::Node*) { ++parts; });
    m->SubscribeOnMovingFinishDelegate([this](engine::Node* node) { finished.push_back(node); });
    return m;
  }
  // Steps until the path ends (or the limit); the number of steps taken.
  int RunToEnd(MovingByTrajectory* m, int limit = 10000) {
    int steps = 0;
    // A negative index means no target is left; the limit keeps a path that never ends from
    // hanging the test.
    while (m->TargetIndex() >= 0 && steps < limit) {
      m->Step(kStep);
      ++steps;
    }
    return steps;
  }
  engine::World world;
  int parts = 0;
  std::vector<engine::Node*> finished;
};

TEST_F(MovingObjectsTest, ASegmentTakesItsDurationOrItsSpeedAndLandsExactlyOnItsEnd) {
  struct Case {
    float speed;
    int steps;  // the arrival step
  };
  // (3, 4, 2): 2 s by duration; at speed 10 the planar speed is 10 x 5 / |(3, 4, 2)| = 9.28/s.
  for (const Case c : {Case{0, 100}, Case{10, 27}}) {
    MovingByTrajectory* m = Mover({{3, 4, 2}}, c.speed);
    // Path points are offsets with the duration in z, so from (1, 1) the leg ends at (4, 5). With
    // speed 0 its 2 s take 100 steps; at 9.28/s its 5 units take 0.54 s, which is 27 steps.
    m->GetNode()->SetPosition({1, 1, 0});
    m->Move();
    const int steps = RunToEnd(m);  // a last step may fall a rounding short
    EXPECT_TRUE(steps == c.steps || steps == c.steps + 1) << "speed " << c.speed << ": " << steps << " steps";
    EXPECT_FLOAT_EQ(m->GetNode()->Position().x, 4);
    EXPECT_FLOAT_EQ(m->GetNode()->Position().y, 5);
    m->Step(kStep);  // finished: stays put
    EXPECT_FLOAT_EQ(m->GetNode()->Position().x, 4);
  }
  EXPECT_EQ(parts, 2);
  EXPECT_EQ(finished.size(), 2u);
}

TEST_F(MovingObjectsTest, LegsFollowInTurnAlongTheObjectsTurnedAxesAndACycleNeverEnds) {
  // Each leg lasts 0.1 s, or five steps, and the limit of 6 below leaves one for rounding. Turned
  // by 90 degrees, (1, 0) becomes world (0, 1) and (0, 1) becomes (-1, 0).
  MovingByTrajectory* m = Mover({{1, 0, 0.1f}, {0, 1, 0.1f}}, 0, true);
  m->GetNode()->SetRotation(90);
  m->Move();
  auto stepUntilIndex = [m](int index) {
    int steps = 0;
    while (m->TargetIndex() != index && steps < 100) {
      m->Step(kStep);
      ++steps;
    }
    return steps;
  };
  EXPECT_LE(stepUntilIndex(1), 6);
  EXPECT_NEAR(m->GetNode()->Position().x, 0, 1e-5f);
  EXPECT_NEAR(m->GetNode()->Position().y, 1, 1e-5f);  // local +x is world +y
  EXPECT_LE(stepUntilIndex(0), 6);
  EXPECT_NEAR(m->GetNode()->Position().x, -1, 1e-5f);
  EXPECT_NEAR(m->GetNode()->Position().y, 1, 1e-5f);
  // With the first round this makes 21 rounds, each moving the object by (-1, 1) and finishing two
  // legs: hence (-21, 21) and 42 parts.
  for (int i = 0; i < 20; ++i) {
    stepUntilIndex(1);
    stepUntilIndex(0);
  }
  EXPECT_NEAR(m->GetNode()->Position().x, -21, 1e-3f);  // an open path walks on, leg after leg
  EXPECT_NEAR(m->GetNode()->Position().y, 21, 1e-3f);
  EXPECT_EQ(parts, 42);
  EXPECT_TRUE(finished.empty());
}

TEST_F(MovingObjectsTest, StopAndTheSilentEndRaiseNothingAndAnEmptyPathNeverStarts) {
  MovingByTrajectory* stopped = Mover({{4, 0, 1}}, 0);
  stopped->Move();
  for (int i = 0; i < 10; ++i) stopped->Step(kStep);
  stopped->Stop();
  stopped->Step(kStep);
  // Ten steps are 0.2 s at 4 units per second, so 0.8; the step after Stop must add nothing.
  EXPECT_NEAR(stopped->GetNode()->Position().x, 0.8f, 1e-5f);

  MovingByTrajectory* silent = Mover({{1, 0, 0.1f}}, 0);
  // With DeleteByFinish the last segment is still counted, but the finish callback stays silent.
  silent->DeleteByFinish = true;
  silent->Move();
  RunToEnd(silent);

  MovingByTrajectory* empty = Mover({}, 0);
  empty->Move();
  EXPECT_FALSE(empty->IsWorked);
  EXPECT_EQ(parts, 1);  // the silent path's one segment
  EXPECT_TRUE(finished.empty());
}

TEST_F(MovingObjectsTest, AFigureCarriedAlongStartsShufflingOnceOnTheFirstStep) {
  MovingByTrajectory* m = Mover({{1, 0, 1}}, 0);
  auto* figure = m->GetNode()->AddComponent<FigureProbe>();
  m->Awake();  // as when made, now that the figure is there
  m->Move();
  EXPECT_TRUE(figure->calls.empty());
  // Shuffling starts from Step rather than from Move, and the second step must not report it
  // again.
  m->Step(kStep);
  m->Step(kStep);
  EXPECT_EQ(figure->calls, (std::vector<bool>{true}));

  engine::Node* spinning = world.CreateNode("Spinning");
  auto* spinner = spinning->AddComponent<FigureProbe>();
  auto* rotation = spinning->AddComponent<Rotation>();
  rotation->Awake();
  rotation->Step(kStep);
  rotation->Step(kStep);
  EXPECT_EQ(spinner->calls, (std::vector<bool>{true}));
  // Two steps are 0.04 s, so the default speed is 15 degrees per second.
  EXPECT_FLOAT_EQ(spinning->LocalRotation(), 0.6f);
}

TEST_F(MovingObjectsTest, TurningBackToUprightTakesTheShorterWayAndRestsInsideFiveDegrees) {
  struct Case {
    float from;
    bool forward;
  };
  for (const Case c : {Case{200, true}, Case{100, false}, Case{350, true}}) {
    engine::Node* n = world.CreateNode("Spinner");
    n->SetLocalRotation(c.from);
    auto* r = n->AddComponent<Rotation>();
    r->RotationSpeed = 40;
    r->ZeroRotationSpeed = 90;
    // ToZero replaces the speed with ZeroRotationSpeed, signed for the shorter way: 200 has 160
    // degrees to go forward against 200 back, 100 goes back, and 350 has 10 left.
    r->ToZero();
    EXPECT_FLOAT_EQ(r->RotationSpeed, c.forward ? 90 : -90) << c.from;
    // Ten seconds are far more than the turn needs, so the object must also stay at rest. A step
    // turns 1.8 degrees and can't leap over the window.
    for (int i = 0; i < 500; ++i) r->Step(kStep);
    float a = std::fmod(n->LocalRotation(), 360.f);
    if (a < 0) a += 360;
    EXPECT_LT(a, Rotation::ZERO_WINDOW) << c.from;
    EXPECT_GE(a, 0) << c.from;
  }
}

TEST_F(MovingObjectsTest, ADemoOfASlowStageHalvesSpeedsButKeepsDurations) {
  world.CreateNode("Stage")->AddComponent<DemoStage>();
  MovingByTrajectory* fast = Mover({{3, 4, 0}}, 10);
  fast->Move();
  MovingByTrajectory* timed = Mover({{3, 4, 2}}, 0);
  timed->Move();
  auto* spin = world.CreateNode("Spin")->AddComponent<Rotation>();
  // Both movers are already under way, so Start has to correct the current leg too: the
  // speed-driven one drops from 10 to 5, while the timed one still covers 5 units in 2 s, 2.5 per
  // second. The spin's default 15 becomes 7.5.
  world.Frame(0.02f);  // Start
  EXPECT_FLOAT_EQ(fast->Speed, 5);
  EXPECT_FLOAT_EQ(fast->TargetVelocity().Length(), 5);
  EXPECT_FLOAT_EQ(timed->TargetVelocity().Length(), 2.5f);
  EXPECT_FLOAT_EQ(spin->RotationSpeed, 7.5f);
}

TEST_F(MovingObjectsTest, FlipFacesTheWayOfTravelAndALeftFacingObjectIsMirroredAtStart) {
  engine::Node* n = world.CreateNode("Skater");
  auto* flip = n->AddComponent<FlipByX>();
  flip->SetFacingRight(false);
  world.Frame(0.02f);
  EXPECT_FALSE(flip->IsFacingRight());
  EXPECT_FLOAT_EQ(n->LocalScale().x, -1);
  flip->UpdateHorizontal(0);
  // The object already faces left, so this must change nothing; flipping again here would turn the
  // scale back to 1.
  flip->UpdateHorizontal(-2);
  EXPECT_FLOAT_EQ(n->LocalScale().x, -1);
  flip->UpdateHorizontal(3);
  EXPECT_TRUE(flip->IsFacingRight());
  EXPECT_FLOAT_EQ(n->LocalScale().x, 1);
  flip->SetFlipEnable(false);
  flip->UpdateHorizontal(-1);
  EXPECT_FLOAT_EQ(n->LocalScale().x, 1);
}

}  // namespace
