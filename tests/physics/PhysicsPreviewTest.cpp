// What the trajectory preview relies on: manual steps, snapshot and restore, queries.
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include "engine/core/FieldCodec.h"
#include "engine/core/LoadContext.h"
#include "engine/physics/PhysicsSettings.h"
#include "physics/PhysicsFixture.h"

using namespace engine;

namespace physics_test {
namespace {

// Checks the pattern a look-ahead depends on: capture the physics state, run Simulate steps
// without a world frame, restore the state, and have the real run go on as if nothing had
// happened. One test replays the same 50 steps for real, another compares two equal rinks of which
// one previews inside its fixed update, and a third has a contact callback change the scene during
// the look-ahead. The last test covers the ray and point queries.
TEST_F(PhysicsTest, SimulateDeliversContactsAndARestorePutsEveryBodyBackBitForBit) {
  RigidBody2D* puck = Puck("Puck", {0, 0}, {6, 1}, 0.25f, 1);
  puck->SetAngularDamping(0);
  // The spin makes the angle change during the look-ahead; with none, the check of the restored
  // angle would pass by itself.
  puck->SetAngularVelocity(90);
  // The puck climbs 1 for every 6 across. Going out it is at y = 0.33 at x = 2, within the goal's
  // 0.15 to 0.45; coming back from the board it is at 0.83 there, its lower rim at 0.58, clear of
  // the goal.
  BoxCollider2D* goal = Wall("Goal", {2, 0.3f}, {0.3f, 0.3f});  // crossed on the way out only
  goal->SetTrigger(true);
  auto* goalLog = goal->GetNode()->AddComponent<ContactLog>();
  auto* boardLog = Wall("Board", {4, 0}, {0.5f, 6}, 1)->GetNode()->AddComponent<ContactLog>();
  Node* drifter = world.CreateNode("Drifter");
  drifter->SetPosition({-3, 0});
  auto* drift = drifter->AddComponent<RigidBody2D>();
  drift->SetBodyType(RigidBodyType::Kinematic);
  drift->SetVelocity({0, 1});
  Step(2);

  const PhysicsSnapshot snapshot = physics.CaptureState();
  ASSERT_EQ(snapshot.bodies.size(), 2u);  // the walls are static: not part of it
  const BodyState before = puck->GetState();
  const Vec3 nodeBefore = puck->GetNode()->LocalPosition();
  const Vec2 drifterBefore = drift->Position();

  std::vector<Vec2> predicted;
  for (int i = 0; i < 50; ++i) {
    physics.Simulate(kDt);
    predicted.push_back(puck->Position());
  }
  const std::vector<std::string> previewGoal = goalLog->Lines(), previewBoard = boardLog->Lines();
  EXPECT_EQ(previewGoal, (std::vector<std::string>{"enter Puck", "exit Puck"}));
  EXPECT_EQ(previewBoard, (std::vector<std::string>{"hit Puck"}));
  // Guards the restore check below: a kinematic body that had not moved would pass it for free.
  EXPECT_NE(drift->Position(), drifterBefore);

  physics.RestoreState(snapshot);
  const BodyState after = puck->GetState();
  EXPECT_EQ(after.position, before.position);
  EXPECT_EQ(after.angleRadians, before.angleRadians);
  EXPECT_EQ(after.velocity, before.velocity);
  EXPECT_EQ(after.angularVelocityRadians, before.angularVelocityRadians);
  EXPECT_EQ(after.awake, before.awake);
  EXPECT_EQ(puck->GetNode()->LocalPosition(), nodeBefore);
  EXPECT_EQ(drift->Position(), drifterBefore);

  // The real game then goes the way the preview showed.
  goalLog->entries.clear();
  boardLog->entries.clear();
  for (int i = 0; i < 50; ++i) {
    Step();
    EXPECT_NEAR(puck->Position().x, predicted[i].x, 1e-5f) << "step " << i;
    EXPECT_NEAR(puck->Position().y, predicted[i].y, 1e-5f) << "step " << i;
  }
  // The same lines again show that the contacts were rewound with the bodies: the puck enters the
  // goal and hits the board a second time as if for the first.
  EXPECT_EQ(goalLog->Lines(), previewGoal);
  EXPECT_EQ(boardLog->Lines(), previewBoard);
}

// Moves its node by code every fixed update, like a figure on a track.
class Mover : public Component {
  RR_OBJECT(Mover, Component)

 public:
  void FixedUpdate() override {
    Node* n = GetNode();
    // Sets the node, not the body, so the physics has to pick the pose up from there: 0.05 a call,
    // which at 0.02 s is 2.5 units a second.
    n->SetPosition({n->Position().x + 0.05f, n->Position().y});
    n->SetRotation(n->Rotation() + 4);
  }
};

// Looks a second ahead every fixed update and puts the world back.
class Previewer : public Component {
  RR_OBJECT(Previewer, Component)

 public:
  // Capture and restore have to stay in the same call; otherwise the frame's own step would start
  // from the end of the look-ahead.
  void FixedUpdate() override {
    auto* physics = GetWorld()->GetSystem<PhysicsWorld>();
    PhysicsSnapshot snapshot = physics->CaptureState();
    for (int i = 0; i < 50; ++i) physics->Simulate(0.02f);
    physics->RestoreState(snapshot);
  }
};

// Built twice with the same pieces, differing in the Previewer alone, so a difference between the
// two runs comes from the look-ahead.
struct Rink {
  explicit Rink(bool preview) {
    world.AddSystem(&physics);
    Node* puckNode = world.CreateNode("Puck");
    puckNode->AddComponent<CircleCollider2D>()->SetRadius(0.25f);
    puck = puckNode->AddComponent<RigidBody2D>();
    puck->SetVelocity({-1, 0.5f});
    paddle = world.CreateNode("Paddle");
    paddle->SetPosition({-2, 0});
    paddle->AddComponent<RigidBody2D>()->SetBodyType(RigidBodyType::Kinematic);
    paddle->AddComponent<BoxCollider2D>()->SetSize({0.3f, 1.5f});
    paddle->AddComponent<Mover>();
    Node* board = world.CreateNode("Board");
    board->AddComponent<EdgeCollider2D>()->SetPoints({{-4, -3}, {4, -3}, {4, 3}, {-4, 3}});
    // Closes the outline from the last point (-4, 3) to the first (-4, -3); without it the left
    // side is open.
    board->GetComponent<EdgeCollider2D>()->SetLoop(true);
    board->GetComponent<EdgeCollider2D>()->SetBounciness(0.8f);
    if (preview) world.CreateNode("Preview")->AddComponent<Previewer>();  // runs after the Mover
  }
  PhysicsWorld physics;
  World world;
  RigidBody2D* puck = nullptr;
  Node* paddle = nullptr;
};

TEST(PhysicsPreviewTest, APreviewRunFromFixedUpdateLeavesTheRealGameUntouched) {
  RegisterPhysicsTypes();
  auto plain = std::make_unique<Rink>(false);
  auto previewed = std::make_unique<Rink>(true);
  bool hitPaddle = false;
  for (int i = 0; i < 80; ++i) {
    plain->world.Frame(0.02f);
    previewed->world.Frame(0.02f);
    ASSERT_NEAR(previewed->puck->Position().x, plain->puck->Position().x, 1e-5f) << "frame " << i;
    ASSERT_NEAR(previewed->puck->Position().y, plain->puck->Position().y, 1e-5f) << "frame " << i;
    ASSERT_EQ(previewed->paddle->Position(), plain->paddle->Position()) << "frame " << i;
    // The puck starts at -1 along x, so a positive value means something struck it.
    hitPaddle = hitPaddle || plain->puck->Velocity().x > 0;
  }
  EXPECT_TRUE(hitPaddle);  // the run did exercise the pushed figure
}

// Does one thing to the rink the first time something enters its trigger.
class Tripwire : public Component {
  RR_OBJECT(Tripwire, Component)

 public:
  void OnTriggerEnter(const ContactInfo&) override {
    // The flag is set even with no action, so the case that changes nothing still proves the wire
    // was crossed. A second enter runs nothing.
    if (action && !fired) action();
    fired = true;
  }
  std::function<void()> action;
  bool fired = false;
};

// A look-ahead runs no frame, so nothing but the step's own tracking tells it what a contact
// callback changed in the middle of it: moved nodes, fields set by code and fields set by name.
TEST(PhysicsPreviewTest, WhatAContactCallbackChangesDuringALookAheadCountsFromTheNextStep) {
  RegisterPhysicsTypes();
  constexpr float kStep = 0.02f;
  struct Case {
    const char* what;
    std::function<void(Node* frame, BoxCollider2D* wall, RigidBody2D* puck)> act;
    float from, to;  // where the puck's furthest point must lie (the wall's face is at 2.05)
  };
  constexpr float kBeyond = 1e9f;
  const Case cases[] = {
      {"nothing: the wall stops it", nullptr, 1.5f, 2.1f},
      {"the wall's node moved away", [](Node*, BoxCollider2D* w, RigidBody2D*) { w->GetNode()->SetLocalPosition({0, 5, 0}); }, 2.5f, kBeyond},
      {"the wall's parent moved away", [](Node* f, BoxCollider2D*, RigidBody2D*) { f->SetPosition({2.5f, 10}); }, 2.5f, kBeyond},
      {"the wall's parent scaled down", [](Node* f, BoxCollider2D*, RigidBody2D*) { f->SetLocalScale({0.1f, 0.1f, 1}); }, 2.5f, kBeyond},
      {"the wall made a trigger", [](Node*, BoxCollider2D* w, RigidBody2D*) { w->SetTrigger(true); }, 2.5f, kBeyond},
      {"the wall's shape offset", [](Node*, BoxCollider2D* w, RigidBody2D*) { w->SetOffset({0, 3}); }, 2.5f, kBeyond},
      {"the wall made a trigger by name",
       [](Node*, BoxCollider2D* w, RigidBody2D*) {
         LoadContext context(nullptr, "test");
         // Reaches the field by name through the type's table instead of by a direct call to
         // SetTrigger; the step has to notice this route too.
         w->Type().FindField("IsTrigger")->read(*w, Json(true), context, "/IsTrigger");
       },
       2.5f, kBeyond},
      {"the puck's damping raised", [](Node*, BoxCollider2D*, RigidBody2D* p) { p->SetLinearDamping(1000); }, 0.5f, 1.5f},
  };
  for (const Case& c : cases) {
    PhysicsWorld physics;
    World world;
    world.AddSystem(&physics);
    Node* puckNode = world.CreateNode("Puck");
    puckNode->AddComponent<CircleCollider2D>()->SetRadius(0.25f);
    auto* puck = puckNode->AddComponent<RigidBody2D>();
    puck->SetVelocity({5, 0});
    Node* wire = world.CreateNode("Wire");
    wire->SetPosition({1, 0});
    auto* trigger = wire->AddComponent<BoxCollider2D>();
    trigger->SetTrigger(true);
    trigger->SetSize({0.1f, 2});
    auto* tripwire = wire->AddComponent<Tripwire>();
    Node* frame = world.CreateNode("Frame");
    frame->SetPosition({2.5f, 3});
    Node* panel = frame->CreateChild("Panel");
    // Puts the wall at (2.5, 0) with its near face at 2.3, so a puck of radius 0.25 halts with its
    // centre at 2.05. As the offset hangs from the frame, scaling the frame by 0.1 lifts the wall
    // to y = 3 - 0.3 = 2.7, out of the puck's way.
    panel->SetLocalPosition({0, -3, 0});
    auto* wall = panel->AddComponent<BoxCollider2D>();
    wall->SetSize({0.4f, 4});
    if (c.act) tripwire->action = [&, act = c.act] { act(frame, wall, puck); };
    world.Frame(kStep);  // everything joins

    const PhysicsSnapshot snapshot = physics.CaptureState();
    float furthest = 0;
    for (int i = 0; i < 60; ++i) {
      // 60 steps of 0.1 would carry an unhindered puck to about 6, far past the 2.5 asked of the
      // cases that clear the way.
      physics.Simulate(kStep);
      furthest = std::max(furthest, puck->Position().x);
    }
    // Without this the first case would pass even if no callback had run.
    EXPECT_TRUE(tripwire->fired) << c.what;
    EXPECT_GT(furthest, c.from) << c.what;
    EXPECT_LT(furthest, c.to) << c.what;
    physics.RestoreState(snapshot);
  }
}

TEST_F(PhysicsTest, RaycastReturnsEveryColliderCrossedNearestFirst) {
  PhysicsSettings settings;
  settings.Layers = {"Default", "Glass"};
  physics.SetSettings(settings);
  Wall("Board", {2, 0}, {0.5f, 2});
  BoxCollider2D* glass = Wall("Glass", {4, 0}, {0.5f, 2});
  glass->SetTrigger(true);
  glass->SetLayer("Glass");
  Node* pin = world.CreateNode("Pin");
  pin->SetPosition({6, 0});
  auto* round = pin->AddComponent<PolygonCollider2D>();  // more corners than one Box2D polygon holds
  std::vector<Vec2> corners;
  // Twelve corners 30 degrees apart on a circle of 0.5 around x = 6, one of them at 5.5, where the
  // ray meets it.
  for (int i = 0; i < 12; ++i) corners.push_back(Rotate({0.5f, 0}, 30.f * static_cast<float>(i)));
  round->SetPoints(corners);
  Step();

  std::vector<RaycastHit> hits = physics.Raycast({0, 0}, {10, 0});
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(hits[0].collider->GetNode()->Name(), "Board");
  EXPECT_NEAR(hits[0].point.x, 1.75f, 1e-4f);
  EXPECT_NEAR(hits[0].normal.x, -1, 1e-4f);
  EXPECT_EQ(hits[1].collider, glass);
  EXPECT_EQ(hits[2].collider, round);
  EXPECT_NEAR(hits[2].point.x, 5.5f, 1e-4f);
  EXPECT_LT(hits[0].fraction, hits[1].fraction);

  // The mask drops the glass; the board and the pin are on Default.
  EXPECT_EQ(physics.Raycast({0, 0}, {10, 0}, physics.LayerMask({"Default"})).size(), 2u);
  EXPECT_TRUE(physics.Raycast({0, 0}, {1, 0}).empty());
  // A shape made of several Box2D polygons is still reported once.
  EXPECT_EQ(physics.OverlapPoint({6, 0}), (std::vector<Collider2D*>{round}));
  // Near the rim: 0.46 from the centre, while the sides come no closer to it than 0.48.
  EXPECT_EQ(physics.OverlapPoint({6.45f, 0.1f}), (std::vector<Collider2D*>{round}));
}

}  // namespace
}  // namespace physics_test
