// The goal line, the goal posts, the stop zone and the ice hole on a small rink with real
// physics: what each does to the real puck, and that the path preview's ghost (a body without
// a Puck) is never taken for one.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "audio/Sounds.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody2D.h"
#include "gameplay/obstacles/GoalLine.h"
#include "gameplay/obstacles/GoalPost.h"
#include "gameplay/obstacles/IceHole.h"
#include "gameplay/obstacles/StopZone.h"
#include "gameplay/puck/Puck.h"
#include "gameplay/GoalCounter.h"
#include "gameplay/stage/Game.h"
#include "gameplay/stage/StageTypes.h"

using namespace rr;
using rr_test::GoalCounter;

namespace {

// Bodies move by real physics here, while sounds and goals are read from recording components and
// stop reports from a counter. Tests build one obstacle, send a puck or a ghost at it with a known
// velocity and look at the result after a fixed number of steps.
class TriggersTest : public ::testing::Test {
 protected:
  TriggersTest() : resources(RR_TEST_FIXTURES "/gameplay"), world(&resources) {
    RegisterStageTypes();
    engine::PhysicsSettings layers;
    layers.Layers = {"Default", "Puck", "Ghost"};
    // Puck and ghost pass through each other, which lets a test send both along the same line,
    // even from the same point, without one deflecting the other.
    layers.IgnoredPairs = {{"Ghost", "Puck"}};
    physics.SetSettings(layers);
    world.AddSystem(&physics);
    sounds = world.CreateNode("Sounds")->AddComponent<rr::Sounds>();
    game = world.CreateNode("Stage 1")->AddComponent<GoalCounter>();
  }

  // Full bounciness and no friction keep contacts from eating up speed, so a change in velocity
  // can be put down to the obstacle under test. Puck and ghost are the same circle and differ in
  // layer and in the Puck component.
  engine::RigidBody2D* Body(const std::string& name, engine::Vec2 at, engine::Vec2 velocity, const char* layer) {
    engine::Node* n = world.CreateNode(name);
    n->SetPosition({at.x, at.y});
    auto* circle = n->AddComponent<engine::CircleCollider2D>();
    circle->SetRadius(0.25f);
    circle->SetBounciness(1);
    circle->SetFriction(0);
    circle->SetLayer(layer);
    auto* body = n->AddComponent<engine::RigidBody2D>();
    body->SetVelocity(velocity);
    return body;
  }
  // The real puck: a body with a Puck; `stops` counts its stop reports.
  Puck* MakePuck(engine::Vec2 at, engine::Vec2 velocity) {
    auto* body = Body("Puck", at, velocity, "Puck");
    Puck* puck = body->GetNode()->AddComponent<Puck>();
    puck->OnPuckStop.Add([this] { ++stops; });
    return puck;
  }
  // With no Puck component, the ghost looks to an obstacle like any other moving body, and it has
  // no stop report to count.
  engine::RigidBody2D* MakeGhost(engine::Vec2 at, engine::Vec2 velocity) { return Body("Ghost", at, velocity, "Ghost"); }
  engine::Animator* GiveAnimator(engine::Node* node, const char* controller) {
    auto* animator = node->AddComponent<engine::Animator>();
    animator->SetController(resources.Load<engine::AnimatorController>(controller));
    return animator;
  }
  // At 0.02 seconds a frame, Step(60) covers 1.2 seconds, in which a free body at speed 6 travels
  // 7.2 units.
  void Step(int steps) {
    for (int i = 0; i < steps; ++i) world.Frame(0.02f);
  }
  int Played(const std::string& sound) {
    return static_cast<int>(std::count(sounds->Played.begin(), sounds->Played.end(), sound));
  }
  engine::Vec2 Velocity(Puck* puck) { return puck->GetComponent<engine::RigidBody2D>()->Velocity(); }

  // A goal mouth at y = 2: the line between two posts, under a net that has an animator.
  struct Goal {
    engine::Node* net;
    engine::EdgeCollider2D* line;
    GoalLine* goalLine;
  };
  // The line is a two-unit edge in the local space of a child node, so moving the net to y = 2
  // puts the line there too. It is a trigger, so a crossing is reported without the puck bouncing
  // off it.
  Goal MakeGoal(float strengthToScratch) {
    engine::Node* net = world.CreateNode("Goal");
    net->SetPosition({0, 2});
    engine::Node* lineNode = net->CreateChild("Goal Line");
    auto* line = lineNode->AddComponent<engine::EdgeCollider2D>();
    line->SetTrigger(true);
    line->SetPoints({{-1, 0}, {1, 0}});
    auto* goalLine = lineNode->AddComponent<GoalLine>();
    goalLine->StrengthToScratch = strengthToScratch;
    return {net, line, goalLine};
  }

  engine::PhysicsWorld physics;  // outlives the world's colliders
  engine::Resources resources;
  engine::World world;
  rr::Sounds* sounds = nullptr;
  GoalCounter* game = nullptr;
  int stops = 0;
};

TEST_F(TriggersTest, APuckCrossingTheGoalLineScoresOnceAndOnlyAFastOneShakesTheNet) {
  struct Case {
    float speedAtTheLine, strengthToScratch;
    const char* netState;
  };
  // The middle row fixes the boundary: a speed equal to the threshold leaves the net still, and
  // just a greater one shakes it. All three rows count as a goal.
  const Case cases[] = {{5, 4, "Goal"}, {4, 4, "Idle"}, {3, 4, "Idle"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.speedAtTheLine) + " at the line against " + std::to_string(c.strengthToScratch));
    Goal goal = MakeGoal(c.strengthToScratch);
    engine::Animator* net = GiveAnimator(goal.net, "Animations/Net");
    Puck* puck = MakePuck({0, 0}, {0, 6});
    // The puck always moves at 6. This field alone makes the difference between the cases, so the
    // threshold is tested apart from the real motion.
    puck->VelocityMagnitude = c.speedAtTheLine;  // as the puck's stop detection would have measured
    game->goals = 0;
    // Past the line into a wall that sends the puck back over it.
    engine::Node* wall = world.CreateNode("Back Wall");
    wall->SetPosition({0, 3});
    wall->AddComponent<engine::BoxCollider2D>()->SetSize({4, 0.2f});
    Step(60);
    EXPECT_EQ(game->goals, 1);
    // It stays in the net: slowed and damped, it never reaches the wall to bounce back out.
    const float settled = puck->GetNode()->Position().y;
    // The puck must rest near the line at y = 2, and below 2.9, where the near face of the wall
    // lies: its centre is at 3 and it is 0.2 thick.
    EXPECT_GT(settled, 1.5f);
    EXPECT_LT(settled, 2.9f);
    // Sent back over the line and in again, it does not score a second time.
    if (auto* body = puck->GetComponent<engine::RigidBody2D>()) {
      body->SetPosition({0, 0});
      body->SetVelocity({0, 6});
    }
    Step(60);
    EXPECT_EQ(game->goals, 1);
    EXPECT_EQ(net->GetCurrentStateInfo().name, c.netState);
    world.Destroy(goal.net);
    world.Destroy(wall);
    world.Destroy(puck->GetNode());
    Step(1);
  }
}

TEST_F(TriggersTest, TheGhostCrossesTheGoalLineWithoutScoringAndIsNotReportedAgain) {
  // A threshold of 0 would let the slightest speed shake the net, so the strength of the shot
  // cannot be why the ghost is passed over.
  Goal goal = MakeGoal(0);
  engine::RigidBody2D* ghost = MakeGhost({0, 0}, {0, 6});
  Step(30);
  EXPECT_EQ(game->goals, 0);
  // In 0.6 seconds at speed 6 an unhindered ghost gets to 3.6, so being past 2.5 shows it was not
  // held in the net as a puck is.
  EXPECT_GT(ghost->GetNode()->Position().y, 2.5f);
  // The pair is now ignored by physics, so the same ghost crossing again produces no further
  // report.
  EXPECT_TRUE(physics.IsCollisionIgnored(goal.line, ghost->GetNode()->GetComponent<engine::CircleCollider2D>()));
}

TEST_F(TriggersTest, OnlyTheRealPuckBouncesOffAGoalPost) {
  engine::Node* postNode = world.CreateNode("Post");
  postNode->SetPosition({0, 2});
  auto* post = postNode->AddComponent<engine::CircleCollider2D>();
  post->SetRadius(0.12f);
  // The wider trigger meets a body before the solid post does. With a radius of 0.25 the ghost
  // touches it at a distance of 0.70 and would touch the post at 0.37. At 0.12 per step, that
  // leaves time to have the pair ignored before they collide.
  auto* lookout = postNode->AddComponent<engine::CircleCollider2D>();
  lookout->SetTrigger(true);
  lookout->SetRadius(0.45f);
  postNode->AddComponent<GoalPost>();

  // Both head straight for the post; the ghost and the puck do not touch each other.
  engine::RigidBody2D* ghost = MakeGhost({0, 0}, {0, 6});
  // The puck starts one unit behind the ghost, so the post deals with the ghost first and must
  // still stay solid for the puck.
  Puck* puck = MakePuck({0, -1}, {0, 6});
  Step(40);
  EXPECT_GT(ghost->GetNode()->Position().y, 3.f);
  EXPECT_LT(Velocity(puck).y, 0.f);
  EXPECT_TRUE(physics.IsCollisionIgnored(post, ghost->GetNode()->GetComponent<engine::CircleCollider2D>()));
  EXPECT_FALSE(physics.IsCollisionIgnored(post, puck->GetComponent<engine::CircleCollider2D>()));
}

TEST_F(TriggersTest, AStopZoneEndsTheTryButLeavesThePuckSliding) {
  engine::Node* zone = world.CreateNode("Stop Zone");
  zone->SetPosition({0, 2});
  auto* area = zone->AddComponent<engine::BoxCollider2D>();
  area->SetTrigger(true);
  // The zone reaches from y = 1.5 to 2.5 and from x = -1 to 1, so the ghost on its right edge
  // overlaps it as well as the puck.
  area->SetSize({2, 1});
  zone->AddComponent<StopZone>();
  MakeGhost({1, 0}, {0, 5});
  Puck* puck = MakePuck({-0.5f, 0}, {0, 5});
  Step(30);
  EXPECT_EQ(stops, 1);
  // The report ends the try, but the body keeps its full speed and slides out at the far side.
  EXPECT_FLOAT_EQ(Velocity(puck).y, 5);
  EXPECT_GT(puck->GetNode()->Position().y, 2.5f);
}

TEST_F(TriggersTest, AnIceHoleSwallowsThePuckOnTheSideItCameFrom) {
  struct Case {
    const char* from;
    engine::Vec2 start, velocity;
    bool isLeft;
  };
  // A puck straight above has the same x as the hole, and that tie counts as coming from the left.
  const Case cases[] = {{"the left", {-2, 0}, {4, 0}, true},
                        {"the right", {2, 0}, {-4, 0}, false},
                        {"straight above", {0, 2}, {0, -4}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    engine::Node* hole = world.CreateNode("Ice Hole");
    auto* area = hole->AddComponent<engine::CircleCollider2D>();
    area->SetTrigger(true);
    area->SetRadius(0.5f);
    hole->AddComponent<IceHole>();
    Puck* puck = MakePuck(c.start, c.velocity);
    // The animator sits on the puck's own node, and its parameters are where the hole's choice of
    // side can be read.
    engine::Animator* fall = GiveAnimator(puck->GetNode(), "Animations/Puck Fall");
    // The counter and the sound log belong to the fixture and run on through all cases, so both
    // are cleared before each one.
    stops = 0;
    sounds->Played.clear();
    Step(40);
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(Velocity(puck), (engine::Vec2{0, 0}));
    EXPECT_TRUE(fall->GetBool("IsFall"));
    EXPECT_EQ(fall->GetBool("IsLeft"), c.isLeft);
    EXPECT_EQ(Played("Ice Hole"), 1);
    world.Destroy(hole);
    world.Destroy(puck->GetNode());
    Step(1);
  }
}

TEST_F(TriggersTest, APuckWithoutAnAnimatorStopsInAnIceHoleSilentlyAndAStopZoneBeforeItCountsOnce) {
  engine::Node* zone = world.CreateNode("Stop Zone");
  zone->SetPosition({0, 1});
  auto* area = zone->AddComponent<engine::BoxCollider2D>();
  area->SetTrigger(true);
  // The zone spans y = 0.75 to 1.25, well before the hole at y = 3. The puck reports its stop
  // there, slides on and is brought to rest by the hole, which must not add a second report.
  area->SetSize({2, 0.5f});
  zone->AddComponent<StopZone>();
  engine::Node* hole = world.CreateNode("Ice Hole");
  hole->SetPosition({0, 3});
  auto* mouth = hole->AddComponent<engine::CircleCollider2D>();
  mouth->SetTrigger(true);
  mouth->SetRadius(0.5f);
  hole->AddComponent<IceHole>();
  engine::RigidBody2D* ghost = MakeGhost({0, 0}, {0, 5});
  Puck* puck = MakePuck({0, 0}, {0, 5});
  Step(40);
  EXPECT_EQ(stops, 1);
  EXPECT_EQ(Velocity(puck), (engine::Vec2{0, 0}));
  // The puck has no animator here, and the hole then leaves out the sound along with the fall,
  // while still taking away the speed.
  EXPECT_EQ(Played("Ice Hole"), 0);
  EXPECT_GT(ghost->GetNode()->Position().y, 3.5f);  // nothing swallows the ghost
}

}  // namespace
