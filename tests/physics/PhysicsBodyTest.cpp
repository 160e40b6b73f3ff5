// Bodies: bounces, forces against impulses, nodes moved by code, scale, colliders joining bodies.
#include <cctype>
#include <cmath>
#include <functional>
#include <limits>

#include "engine/core/ContentError.h"

#include "engine/physics/PhysicsSettings.h"
#include "physics/PhysicsFixture.h"

using namespace engine;

namespace physics_test {
namespace {

struct BounceCase {
  float bounciness;
  float expectedVelocity;  // after hitting the wall at 5 units per second
};

class PhysicsBounceTest : public PhysicsTest, public ::testing::WithParamInterface<BounceCase> {};

TEST_P(PhysicsBounceTest, APuckComesOffAStaticWallWithTheWallsRestitution) {
  RigidBody2D* puck = Puck("Puck", {0, 0}, {5, 0});
  Wall("Board", {2, 0}, {0.5f, 4}, GetParam().bounciness);
  Step(50);
  EXPECT_NEAR(puck->Velocity().x, GetParam().expectedVelocity, 0.05f);
  EXPECT_NEAR(puck->Velocity().y, 0, 1e-4f);
  EXPECT_LT(puck->Position().x, 1.5f + 1e-3f);  // never inside the board
  // The node shows where the body is.
  EXPECT_EQ(puck->GetNode()->Position().XY(), puck->Position());
}

INSTANTIATE_TEST_SUITE_P(PhysicsRestitution, PhysicsBounceTest,
                         ::testing::Values(BounceCase{1, -5}, BounceCase{0.5f, -2.5f}, BounceCase{0, 0}));

TEST_F(PhysicsTest, AForceActsOverTheNextStepOnlyWhileAnImpulseActsAtOnce) {
  RigidBody2D* body = Puck("Puck", {0, 0}, {0, 0}, 0.5f);
  body->SetMass(2);  // not what the circle's density gives: the body's Mass rules
  body->SetAngularDamping(0);

  body->AddForce({10, 0});
  EXPECT_EQ(body->Velocity().x, 0);
  Step();
  EXPECT_NEAR(body->Velocity().x, 10.f / 2 * kDt, 1e-6f);
  Step();
  EXPECT_NEAR(body->Velocity().x, 0.1f, 1e-6f);  // no acceleration left over

  body->AddImpulse({4, 0});
  EXPECT_NEAR(body->Velocity().x, 0.1f + 4.f / 2, 1e-6f);
  Step(3);
  EXPECT_NEAR(body->Velocity().x, 2.1f, 1e-6f);
  EXPECT_NEAR(body->Position().x, 0.1f * kDt * 2 + 2.1f * kDt * 3, 1e-5f);
}

TEST_F(PhysicsTest, AKinematicPaddleMovedByCodePushesARestingPuck) {
  RigidBody2D* puck = Puck("Puck", {0, 0}, {0, 0});
  Node* paddleNode = world.CreateNode("Paddle");
  paddleNode->SetPosition({1, 0});
  auto* paddle = paddleNode->AddComponent<RigidBody2D>();
  paddle->SetBodyType(RigidBodyType::Kinematic);
  paddleNode->AddComponent<BoxCollider2D>()->SetSize({0.2f, 2});
  paddleNode->SetPosition({-1, 0});  // moved before its first step: it starts there, no sweep across
  Step();
  EXPECT_EQ(puck->Velocity(), Vec2(0, 0));

  const float speed = 5;
  for (int i = 0; i < 30; ++i) {
    paddleNode->SetPosition({paddleNode->Position().x + speed * kDt, 0});
    Step();
    // It lands exactly where code put it, carrying the velocity that took it there.
    EXPECT_EQ(paddle->Position(), paddleNode->Position().XY());
    EXPECT_NEAR(paddle->Velocity().x, speed, 1e-3f);
  }
  EXPECT_NEAR(puck->Velocity().x, speed, 0.25f);
  EXPECT_GT(puck->Position().x, paddle->Position().x + 0.1f + 0.25f - 0.02f);  // in front, not passed through

  Step();  // code stopped moving it: it stops
  EXPECT_EQ(paddle->Velocity(), Vec2(0, 0));
  EXPECT_EQ(paddle->Position(), paddleNode->Position().XY());
}

TEST_F(PhysicsTest, AKinematicFigureTurnedByCodeSpinsTheShortWay) {
  Node* n = world.CreateNode("Spinner");
  n->SetRotation(179);
  auto* spinner = n->AddComponent<RigidBody2D>();
  spinner->SetBodyType(RigidBodyType::Kinematic);
  Step();
  n->SetRotation(-179);  // two degrees on, not 358 back
  Step();
  EXPECT_NEAR(spinner->AngularVelocity(), 2 / kDt, 0.05f);
  EXPECT_EQ(n->Rotation(), -179.f);
  n->SetRotation(-176);
  Step();
  EXPECT_NEAR(spinner->AngularVelocity(), 3 / kDt, 0.05f);
}

TEST_F(PhysicsTest, NodesMovedByCodeTeleportStaticAndDynamicBodies) {
  RigidBody2D* puck = Puck("Puck", {0, 0}, {1, 0});
  Wall("Glass", {0, 5}, {1, 1});
  Step();
  puck->GetNode()->SetPosition({10, 0});
  world.FindNode("Glass")->SetPosition({0, -5});
  Step();
  EXPECT_NEAR(puck->Position().x, 10 + kDt, 1e-5f);
  EXPECT_EQ(puck->Velocity(), Vec2(1, 0));  // a teleport keeps the velocity
  EXPECT_TRUE(Hits({0, -5}));
  EXPECT_FALSE(Hits({0, 5}));
}

TEST_F(PhysicsTest, CollidersTakeTheirNodesScaleOffsetAndChanges) {
  Node* board = world.CreateNode("Board");
  board->SetPosition({10, 0});
  board->SetLocalScale({2, 2, 1});
  Node* panel = world.CreateNode("Panel", board);
  panel->SetLocalPosition({1, 0});  // at x = 12 in the world
  auto* box = panel->AddComponent<BoxCollider2D>();
  box->SetOffset({0.5f, 0});  // centre at x = 13, one unit each way
  Node* pin = world.CreateNode("Pin");
  pin->SetLocalScale({1, 3, 1});
  auto* circle = pin->AddComponent<CircleCollider2D>();  // radius 0.5 by the larger scale: 1.5
  Step();

  struct Probe {
    Vec2 point;
    bool hit;
  };
  for (Probe p : {Probe{{13, 0}, true}, Probe{{12.1f, 0.9f}, true}, Probe{{11.9f, 0}, false},
                  Probe{{13, 1.1f}, false}, Probe{{14.1f, 0}, false}, Probe{{0, 1.4f}, true},
                  Probe{{0, 1.6f}, false}, Probe{{1.4f, 0}, true}}) {
    SCOPED_TRACE(testing::Message() << p.point.x << ", " << p.point.y);
    EXPECT_EQ(Hits(p.point), p.hit);
  }

  // Scale and fields changed by code count from the next step.
  pin->SetLocalScale({1, 1, 1});
  box->SetSize({2, 1});
  Step();
  EXPECT_FALSE(Hits({0, 1.4f}));
  EXPECT_TRUE(Hits({0, 0.4f}));
  EXPECT_TRUE(Hits({11.1f, 0}));
  circle->SetRadius(2);
  circle->Refresh();  // or at once
  EXPECT_TRUE(Hits({0, 1.9f}));
}

TEST_F(PhysicsTest, ACollidersShapeOnAChildNodeMovesWithTheBodyAbove) {
  Node* puckNode = world.CreateNode("Puck");
  auto* body = puckNode->AddComponent<RigidBody2D>();
  Node* blade = world.CreateNode("Blade", puckNode);
  blade->SetLocalPosition({1, 0});
  blade->SetLocalRotation(90);
  auto* box = blade->AddComponent<BoxCollider2D>();
  box->SetSize({2, 0.2f});  // turned upright by its node
  EXPECT_EQ(box->AttachedBody(), body);
  body->SetVelocity({0, 5});
  body->SetAngularDamping(0);
  Step(10);  // one unit up
  EXPECT_TRUE(Hits({1, 1.9f}));
  EXPECT_FALSE(Hits({1.5f, 1}));
  EXPECT_EQ(blade->Position().XY(), Vec2(1, 0) + body->Position());
}

// A mirrored stage flips its pieces by a negative scale: a body turned below the flip turns the
// other way on screen, and its collider must stay under its picture while it turns.
TEST_F(PhysicsTest, ABodyTurnedBelowAMirroringParentKeepsItsColliderWhereItsNodeIs) {
  struct Case {
    Vec2 scale;
    float turn;
  };
  const Case cases[] = {{{-1, 1}, 90}, {{1, -1}, 90}, {{-1, -1}, 90}, {{-1, 1}, 30}, {{1, 1}, 30}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.scale.x) + "," + std::to_string(c.scale.y) + " turned " + std::to_string(c.turn));
    Node* gate = world.CreateNode("Gate");
    gate->SetLocalScale({c.scale.x, c.scale.y, 1});
    Node* leaf = world.CreateNode("Leaf", gate);
    leaf->AddComponent<RigidBody2D>()->SetBodyType(RigidBodyType::Kinematic);
    Node* bar = world.CreateNode("Bar", leaf);
    bar->SetLocalPosition({1, 0});
    bar->AddComponent<BoxCollider2D>()->SetSize({2, 0.2f});
    Step(1);
    leaf->SetLocalRotation(c.turn);  // as its animator turns it
    Step(2);
    const Vec2 tip = bar->TransformPoint({0.9f, 0});
    const Vec2 away = leaf->TransformPoint({-1.5f, 0});
    EXPECT_TRUE(Hits(tip)) << tip.x << "," << tip.y;
    EXPECT_FALSE(Hits(away)) << away.x << "," << away.y;
    world.Destroy(gate);
    Step(1);
  }
}

// A step only works out again what changed since the last one: a change that reaches a
// collider through its parents, or a field changed while its body slides, must still count.
TEST_F(PhysicsTest, ChangesMadeThroughAParentOrToAMovingBodysFieldsCountFromTheNextStep) {
  Node* rack = world.CreateNode("Rack");
  Node* wallNode = world.CreateNode("Wall", rack);
  wallNode->AddComponent<BoxCollider2D>();  // on its own static body
  Node* sled = world.CreateNode("Sled", rack);
  sled->SetLocalPosition({0, 5});
  auto* body = sled->AddComponent<RigidBody2D>();
  body->SetLinearDamping(0);
  body->SetVelocity({1, 0});
  Node* blade = world.CreateNode("Blade", sled);
  auto* box = blade->AddComponent<BoxCollider2D>();
  box->SetSize({1, 0.2f});
  Step();
  ASSERT_TRUE(Hits({0, 0}));
  const Vec2 at = body->Position();
  ASSERT_TRUE(Hits(at + Vec2{0.4f, 0}));

  rack->SetPosition({-10, 0});  // moves the static wall and teleports the sled with it
  Step();
  EXPECT_FALSE(Hits({0, 0}));
  EXPECT_TRUE(Hits({-10, 0}));
  EXPECT_NEAR(body->Position().x, at.x - 10 + kDt, 1e-4f);

  blade->SetLocalRotation(90);  // below the body: the shape turns upright
  Step();
  Vec2 p = body->Position();
  EXPECT_TRUE(Hits(p + Vec2{0, 0.4f}));
  EXPECT_FALSE(Hits(p + Vec2{0.4f, 0}));

  rack->SetLocalScale({2, 2, 1});  // the body's scale: the shape doubles
  Step();
  p = body->Position();
  EXPECT_TRUE(Hits(p + Vec2{0, 0.9f}));

  rack->SetLocalScale({1, 1, 1});  // back, and the body put somewhere by code before the step
  body->SetPosition(p + Vec2{0, 1});
  Step();
  p = body->Position();
  EXPECT_TRUE(Hits(p + Vec2{0, 0.4f}));
  EXPECT_FALSE(Hits(p + Vec2{0, 0.9f}));

  engine::PhysicsSettings layers;
  layers.Layers = {"Default", "Ghost"};
  physics.SetSettings(layers);
  box->SetLayer("Ghost");  // a field, while the body keeps moving
  Step();
  EXPECT_EQ(physics.OverlapPoint(body->Position(), physics.LayerMask({"Ghost"})).size(), 1u);
}

// A step with nothing written since the last one looks at kinematic bodies alone: a force, a
// kinematic body leaving and a body turned kinematic between such steps still count.
TEST_F(PhysicsTest, QuietStepsStillSeeWhatWasWrittenBetweenThem) {
  auto kinematic = [&](const std::string& name, Vec2 at) {
    Node* n = world.CreateNode(name);
    n->SetPosition({at.x, at.y});
    n->AddComponent<BoxCollider2D>()->SetSize({0.2f, 0.2f});
    auto* rb = n->AddComponent<RigidBody2D>();
    rb->SetBodyType(RigidBodyType::Kinematic);
    rb->SetVelocity({1, 0});
    return rb;
  };
  RigidBody2D* leaving = kinematic("Leaving", {0, -5});
  RigidBody2D* gate = kinematic("Gate", {0, 0});
  RigidBody2D* sled = Puck("Sled", {0, 5}, {0, 0});
  sled->SetLinearDamping(0);
  Step(3);
  leaving->GetNode()->SetActive(false);
  Step(3);
  EXPECT_NEAR(gate->Position().x, 6 * kDt, 1e-5f);

  sled->AddForce({10, 0});
  Step();
  EXPECT_GT(sled->Velocity().x, 0);

  sled->SetBodyType(RigidBodyType::Kinematic);
  sled->SetVelocity({0, -1});
  Step(2);
  EXPECT_NEAR(sled->Position().y, 5 - 2 * kDt, 1e-5f);

  // Moved by code, each is pushed onto its node in one step, then drives on as before.
  const Vec2 drives[] = {{1, 0}, {0, -1}};
  RigidBody2D* bodies[] = {gate, sled};
  Vec2 placed[2];
  for (int i = 0; i < 2; ++i) {
    placed[i] = bodies[i]->Position() + Vec2{0.5f, 0.5f};
    bodies[i]->GetNode()->SetPosition({placed[i].x, placed[i].y});
  }
  Step(4);
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(bodies[i]->GetNode()->Name());
    const Vec2 expected = placed[i] + drives[i] * (3 * kDt);
    EXPECT_NEAR(bodies[i]->Position().x, expected.x, 1e-4f);
    EXPECT_NEAR(bodies[i]->Position().y, expected.y, 1e-4f);
  }
}

// The write-back passes over bodies that slept before and after a step: a row woken through
// its contacts, and then falling asleep again, must still carry its nodes along every step.
TEST_F(PhysicsTest, NodesFollowBodiesWokenThroughContactsAndFallingAsleep) {
  std::vector<RigidBody2D*> row;
  for (int i = 0; i < 3; ++i) {
    Node* n = world.CreateNode("Box " + std::to_string(i));
    n->SetPosition({0.5f * static_cast<float>(i), 0});
    n->AddComponent<BoxCollider2D>()->SetSize({0.5f, 0.5f});
    auto* rb = n->AddComponent<RigidBody2D>();
    rb->SetLinearDamping(2);
    row.push_back(rb);
  }
  RigidBody2D* puck = Puck("Puck", {-6, 0}, {0, 0});
  puck->SetLinearDamping(2);
  Step(40);
  ASSERT_FALSE(row[2]->IsAwake());
  puck->SetVelocity({20, 0});
  const float lastAt = row[2]->Position().x;
  bool sleptAgain = false;
  for (int i = 0; i < 500 && !sleptAgain; ++i) {
    Step();
    for (RigidBody2D* rb : row) ASSERT_EQ(rb->GetNode()->Position().XY(), rb->Position()) << rb->GetNode()->Name();
    sleptAgain = row[2]->Position().x > lastAt && !row[2]->IsAwake();
  }
  EXPECT_TRUE(sleptAgain);
}

TEST_F(PhysicsTest, CollidersJoinABodyAddedLaterAndFallBackToTheirOwnWhenItGoes) {
  Node* n = world.CreateNode("Puck");
  auto* circle = n->AddComponent<CircleCollider2D>();
  EXPECT_EQ(circle->AttachedBody(), nullptr);
  EXPECT_EQ(physics.BodyCount(), 1u);  // its own static body

  auto* body = n->AddComponent<RigidBody2D>();
  EXPECT_EQ(circle->AttachedBody(), body);
  EXPECT_EQ(physics.BodyCount(), 1u);
  body->SetVelocity({5, 0});
  Step(10);
  EXPECT_TRUE(Hits({1, 0}));
  EXPECT_FALSE(Hits({0, 0}));

  world.Destroy(body);
  EXPECT_EQ(circle->AttachedBody(), nullptr);
  EXPECT_TRUE(circle->InSimulation());
  Step(10);
  EXPECT_TRUE(Hits({1, 0}));  // static where the body left it
  EXPECT_EQ(physics.BodyCount(), 1u);
}

TEST_F(PhysicsTest, DeactivatingANodeTakesItsCollidersOutAndActivatingBringsThemBack) {
  RigidBody2D* puck = Puck("Puck", {0, 0}, {5, 0});
  Wall("Board", {2, 0}, {0.5f, 4});
  Node* glass = world.CreateNode("Glass");
  glass->SetPosition({6, 0});
  world.CreateNode("Pane", glass)->AddComponent<BoxCollider2D>()->SetSize({0.5f, 4});

  world.FindNode("Board")->SetActive(false);
  EXPECT_FALSE(Hits({2, 0}));
  Step(30);
  EXPECT_GT(puck->Position().x, 2.5f);  // straight through where the board was
  EXPECT_NEAR(puck->Velocity().x, 5, 1e-4f);

  glass->SetActive(false);  // a parent switched off takes its children's colliders along
  EXPECT_FALSE(Hits({6, 0}));
  glass->SetActive(true);
  EXPECT_TRUE(Hits({6, 0}));
  Step(40);
  EXPECT_LT(puck->Position().x, 5.75f);
  EXPECT_LT(puck->Velocity().x, 0.1f);
}

TEST_F(PhysicsTest, ASleepingBodyWakesForAnImpulse) {
  RigidBody2D* puck = Puck("Puck", {0, 0}, {1, 0});
  puck->Sleep();
  EXPECT_FALSE(puck->IsAwake());
  Step(5);
  EXPECT_EQ(puck->Position(), Vec2(0, 0));
  puck->AddImpulse({1, 0});
  EXPECT_TRUE(puck->IsAwake());
  Step();
  EXPECT_GT(puck->Position().x, 0);
}

}  // namespace
}  // namespace physics_test

namespace physics_test {
namespace {

// A number the simulation cannot take, whichever way it comes (a setter, a field written by
// name, a node moved, turned or scaled by code), is refused before Box2D sees it, naming the
// node's content file, the node and the field; the world then still tears down.
struct RefusedCase {
  const char* what;
  std::function<void(RigidBody2D* puck, CircleCollider2D* circle)> write;
  const char* named;  // in the message
};

class PhysicsRefusalTest : public PhysicsTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(PhysicsRefusalTest, AValueTheSimulationCannotTakeIsRefusedNamingItsFileAndField) {
  RigidBody2D* puck = Puck("Puck", {0, 0}, {1, 0});
  Node* node = puck->GetNode();
  node->SetContentFile("Prefabs/Puck.json");
  node->SetPlacedBy("Stages/Stage 3.json");
  Step();
  try {
    GetParam().write(puck, node->GetComponent<CircleCollider2D>());
    Step();
    ADD_FAILURE() << "taken";
  } catch (const ContentError& e) {
    EXPECT_EQ(e.File(), "Prefabs/Puck.json (in Stages/Stage 3.json)");
    EXPECT_EQ(e.Place(), "Puck");
    EXPECT_NE(std::string(e.what()).find(GetParam().named), std::string::npos) << e.what();
  }
}

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.what; }

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Refusals, PhysicsRefusalTest,
    ::testing::Values(
        RefusedCase{"a denormal mass", [](RigidBody2D* p, CircleCollider2D*) { p->SetMass(1e-45f); },
                    "RigidBody2D Mass is 1.401298e-45"},
        RefusedCase{"a denormal density", [](RigidBody2D*, CircleCollider2D* c) { c->SetDensity(1e-45f); },
                    "CircleCollider2D Density"},
        RefusedCase{"a velocity of NaN", [](RigidBody2D* p, CircleCollider2D*) { p->SetVelocity({kNaN, 0}); },
                    "RigidBody2D velocity is nan"},
        RefusedCase{"a spin past a float", [](RigidBody2D* p, CircleCollider2D*) { p->SetAngularVelocity(3.4e38f); },
                    "RigidBody2D angular velocity"},
        RefusedCase{"a huge force", [](RigidBody2D* p, CircleCollider2D*) { p->AddForce({1e30f, 0}); },
                    "RigidBody2D force is 1e+30"},
        RefusedCase{"an endless impulse", [](RigidBody2D* p, CircleCollider2D*) { p->AddImpulse({0, kInf}); },
                    "RigidBody2D impulse is inf"},
        RefusedCase{"teleported out of the world", [](RigidBody2D* p, CircleCollider2D*) { p->SetPosition({3e5f, 0}); },
                    "RigidBody2D position is 300000"},
        RefusedCase{"its node moved out of the world",
                    [](RigidBody2D* p, CircleCollider2D*) { p->GetNode()->SetPosition({0, 1e30f, 0}); },
                    "RigidBody2D position is 1e+30"},
        RefusedCase{"its node turned past counting",
                    [](RigidBody2D* p, CircleCollider2D*) { p->GetNode()->SetLocalRotation(6.8e36f); },
                    "RigidBody2D rotation is 6.8e+36"},
        RefusedCase{"its node scaled to no end",
                    [](RigidBody2D* p, CircleCollider2D*) { p->GetNode()->SetLocalScale({kInf, 1, 1}); },
                    "CircleCollider2D radius (scaled) is inf"},
        RefusedCase{"a slippery NaN", [](RigidBody2D*, CircleCollider2D* c) { c->SetFriction(kNaN); },
                    "CircleCollider2D Friction is nan"}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) {
      std::string name = info.param.what;
      for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return name;
    });

// A turning body whose shapes lie far off its centre for their size has no inertia left in
// floats (Box2D asserts on that): built, reshaped, retyped or let turn, it is held from turning.
TEST_F(PhysicsTest, ABodyTooLopsidedToTurnIsHeldFromTurningInsteadOfStoppingTheProgram) {
  const struct {
    const char* what;
    std::function<void(RigidBody2D*, CircleCollider2D*)> change;
  } cases[] = {
      {"built so", [](RigidBody2D*, CircleCollider2D*) {}},
      {"reshaped so", [](RigidBody2D*, CircleCollider2D* c) { c->SetOffset({0, 5000}); }},
      {"made dynamic so", [](RigidBody2D* b, CircleCollider2D*) { b->SetBodyType(RigidBodyType::Dynamic); }},
      {"let turn so", [](RigidBody2D* b, CircleCollider2D*) { b->SetFixedRotation(false); }},
      {"its last near shape taken off", [](RigidBody2D* b, CircleCollider2D*) {
         b->GetNode()->GetComponents<CircleCollider2D>()[1]->SetEnabled(false);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Node* n = world.CreateNode("Lopsided");
    auto* far = n->AddComponent<CircleCollider2D>();
    far->SetRadius(0.01f);
    far->SetOffset({std::string(c.what) == "reshaped so" ? 0.f : 5000.f, 0});
    if (std::string(c.what) == "its last near shape taken off") n->AddComponent<CircleCollider2D>()->SetRadius(1);
    auto* body = n->AddComponent<RigidBody2D>();
    if (std::string(c.what) == "made dynamic so") body->SetBodyType(RigidBodyType::Kinematic);
    if (std::string(c.what) == "let turn so") body->SetFixedRotation(true);
    body->SetVelocity({1, 0});
    Step();
    c.change(body, far);
    body->SetAngularVelocity(90);
    Step(5);
    EXPECT_GT(body->Position().x, 0.05f);
    world.Destroy(n);
    Step();
  }
}

TEST_F(PhysicsTest, QueriesWhereNoBodyCanBeFindNothing) {
  Wall("Board", {0, 0}, {2, 2});
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(physics.OverlapPoint({0, 0}).size(), 1u);
  EXPECT_TRUE(physics.OverlapPoint({nan, 0}).empty());
  EXPECT_TRUE(physics.Raycast({-5, 0}, {nan, 0}).empty());
  EXPECT_TRUE(physics.Raycast({-3.4e38f, 0}, {3.4e38f, 0}).empty());
  EXPECT_EQ(physics.Raycast({-5, 0}, {5, 0}).size(), 1u);
}

}  // namespace
}  // namespace physics_test
