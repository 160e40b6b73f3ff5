// Contacts: what is delivered to whom and when, handlers that throw or destroy, layers and
// ignored pairs.
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>

#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/physics/PhysicsSettings.h"
#include "physics/PhysicsFixture.h"

using namespace engine;

namespace physics_test {
namespace {

// Checks which contact callbacks arrive, on which nodes and with what data. Tests build pieces
// with the fixture's Puck and Wall, attach ContactLog recorders, step the world by 0.02 s frames
// and compare the logged lines with an exact list, so a missing or doubled callback fails. Two
// small components act inside the callback, one throwing and one destroying the other node. Later
// tests change ignored pairs or layers while shapes overlap, and load settings and prefabs from
// JSON in a temporary folder.
class ThrowOnContact : public Component {
  RR_OBJECT(ThrowOnContact, Component)

 public:
  void OnTriggerEnter(const ContactInfo&) override { throw std::runtime_error("goal light broke"); }
};

class DestroyOther : public Component {
  RR_OBJECT(DestroyOther, Component)

 public:
  void OnTriggerEnter(const ContactInfo& c) override { Smash(c); }
  void OnCollisionEnter(const ContactInfo& c) override { Smash(c); }
  // The count is one static shared by all instances, so a test sets it back to 0 before each part
  // that reads it.
  static int& Count() {
    static int count = 0;
    return count;
  }

 private:
  void Smash(const ContactInfo& c) {
    ++Count();
    GetWorld()->Destroy(c.otherNode);
  }
};

// The collider sits on a child of the body's node, so the test can tell who hears what. At 10
// units a second the puck moves 0.2 a step: it touches the goal (x 2.5 to 3.5) once its centre
// passes 2.25 and leaves past 3.75, well within 40 steps.
TEST_F(PhysicsTest, TriggersBeginAndEndAfterTheStepOnTheCollidersAndTheBodysNodes) {
  Node* puckNode = world.CreateNode("Puck");
  auto* puckLog = puckNode->AddComponent<ContactLog>();
  auto* puck = puckNode->AddComponent<RigidBody2D>();
  Node* shape = world.CreateNode("Shape", puckNode);
  auto* circle = shape->AddComponent<CircleCollider2D>();
  circle->SetRadius(0.25f);
  auto* shapeLog = shape->AddComponent<ContactLog>();
  BoxCollider2D* goal = Wall("Goal", {3, 0}, {1, 1});
  goal->SetTrigger(true);
  auto* goalLog = goal->GetNode()->AddComponent<ContactLog>();
  std::vector<bool> afterWriteBack;
  // Compares node and body at the moment of delivery. Were a callback sent before the step had
  // written poses back to the nodes, the moving puck's node would lag and a false would be
  // recorded.
  goalLog->onContact = [&] { afterWriteBack.push_back(puckNode->Position().XY() == puck->Position()); };
  puck->SetVelocity({10, 0});

  Step(40);
  const std::vector<std::string> seenByPuck{"enter Goal", "exit Goal"};
  EXPECT_EQ(puckLog->Lines(), seenByPuck);
  EXPECT_EQ(shapeLog->Lines(), seenByPuck);
  EXPECT_EQ(goalLog->Lines(), (std::vector<std::string>{"enter Shape", "exit Shape"}));
  EXPECT_EQ(afterWriteBack, (std::vector<bool>{true, true}));
  EXPECT_NEAR(puck->Velocity().x, 10, 1e-4f);  // a trigger does not stop it

  const ContactInfo& toGoal = goalLog->entries[0].info;
  EXPECT_TRUE(toGoal.isTrigger);
  EXPECT_EQ(toGoal.collider, goal);
  EXPECT_EQ(toGoal.otherCollider, circle);
  EXPECT_EQ(toGoal.otherBody, puck);
  const ContactInfo& toPuck = puckLog->entries[0].info;
  EXPECT_EQ(toPuck.collider, circle);
  EXPECT_EQ(toPuck.otherCollider, goal);
  EXPECT_EQ(toPuck.otherBody, nullptr);  // the goal has no body component
  // Relative velocity is the other side's minus one's own: 0 - 10 = -10 as the puck sees it.
  EXPECT_NEAR(toPuck.relativeVelocity.x, -10, 1e-3f);
}

TEST_F(PhysicsTest, AnOccupantSwitchedOffLeavesTheTrigger) {
  RigidBody2D* puck = Puck("Puck", {0, 0}, {0, 0});
  auto* puckLog = puck->GetNode()->AddComponent<ContactLog>();
  BoxCollider2D* goal = Wall("Goal", {0, 0}, {1, 1});
  goal->SetTrigger(true);
  auto* goalLog = goal->GetNode()->AddComponent<ContactLog>();
  Step(2);
  puck->GetNode()->SetActive(false);
  Step(2);
  EXPECT_EQ(goalLog->Lines(), (std::vector<std::string>{"enter Puck", "exit Puck"}));
  EXPECT_EQ(puckLog->Lines(), (std::vector<std::string>{"enter Goal"}));  // switched off, it hears nothing
}

// A collider rebuilt while it touches (scaled, turned, resized, moved on its node, switched off
// and on between two steps) keeps its contact: Box2D ends the old fixtures' contacts and begins
// the new ones', which is no contact beginning or ending. Changes that do part the two are told.
struct RebuildCase {
  const char* what;
  bool trigger;  // the puck sits in a trigger, else it is pressed against a wall
  // Done before each of the steps while the two touch: `puck` (a box on a child of the body,
  // turned and scaled there) and the wall or trigger's collider.
  std::function<void(BoxCollider2D* puck, BoxCollider2D* wall, int step)> change;
  std::vector<std::string> heard;  // by the wall or trigger, after the puck has gone away
};

void PrintTo(const RebuildCase& c, std::ostream* os) { *os << c.what; }

class ContactRebuildTest : public PhysicsTest, public ::testing::WithParamInterface<RebuildCase> {};

TEST_P(ContactRebuildTest, AContactBeginsAndEndsOnceWhateverIsRebuiltDuringIt) {
  const RebuildCase& c = GetParam();
  // The wall stands at x = 1..3; the puck's box overlaps it as a trigger, or touches its face.
  BoxCollider2D* wall = Wall("Wall", {2, 0}, {2, 2});
  wall->SetTrigger(c.trigger);
  auto* wallLog = wall->GetNode()->AddComponent<ContactLog>();
  Node* puckNode = world.CreateNode("Puck");
  puckNode->SetPosition({c.trigger ? 0.8f : 0.4f, 0});
  auto* body = puckNode->AddComponent<RigidBody2D>();
  body->SetFixedRotation(true);
  Node* shape = world.CreateNode("Shape", puckNode);
  auto* box = shape->AddComponent<BoxCollider2D>();
  box->SetSize({1.2f, 1.2f});
  box->SetFriction(0);
  for (int step = 0; step < 12; ++step) {
    if (!c.trigger) body->SetVelocity({3, 0});  // kept pressed against the face
    if (step >= 2) c.change(box, wall, step);
    Step();
  }
  body->SetPosition({-10, 0});
  body->SetVelocity({0, 0});
  Step(2);
  EXPECT_EQ(wallLog->Lines(), c.heard);
}

const std::vector<std::string> kEnterExit{"enter Shape", "exit Shape"};
const std::vector<std::string> kHit{"hit Shape"};
INSTANTIATE_TEST_SUITE_P(
    Rebuilds, ContactRebuildTest,
    ::testing::Values(
        RebuildCase{"scaled", true, [](BoxCollider2D* p, BoxCollider2D*, int i) {
                      p->GetNode()->SetLocalScale({1.f - 0.03f * i, 1.f - 0.03f * i, 1});
                    }, kEnterExit},
        RebuildCase{"turned", true, [](BoxCollider2D* p, BoxCollider2D*, int i) {
                      p->GetNode()->SetLocalRotation(7.f * i);
                    }, kEnterExit},
        RebuildCase{"resized and moved", true, [](BoxCollider2D* p, BoxCollider2D*, int i) {
                      p->SetSize({1.2f + 0.05f * i, 1});
                      p->SetOffset({0.01f * i, 0});
                    }, kEnterExit},
        RebuildCase{"switched off and on", true, [](BoxCollider2D* p, BoxCollider2D*, int) {
                      p->SetEnabled(false);
                      p->SetEnabled(true);
                    }, kEnterExit},
        RebuildCase{"its node switched off and on", true, [](BoxCollider2D* p, BoxCollider2D*, int) {
                      p->GetNode()->SetActive(false);
                      p->GetNode()->SetActive(true);
                    }, kEnterExit},
        RebuildCase{"rebuilt at once", true, [](BoxCollider2D* p, BoxCollider2D*, int) { p->Refresh(); }, kEnterExit},
        RebuildCase{"the trigger reshaped", true, [](BoxCollider2D*, BoxCollider2D* w, int i) {
                      w->SetSize({2, 2.f + 0.1f * i});
                      w->GetNode()->SetLocalScale({1.f + 0.01f * i, 1, 1});
                    }, kEnterExit},
        // Off for a whole step, or shrunk out of the trigger and back: it did leave.
        RebuildCase{"off for a step", true, [](BoxCollider2D* p, BoxCollider2D*, int i) {
                      if (i == 4) p->SetEnabled(false);
                      if (i == 6) p->SetEnabled(true);
                    }, {"enter Shape", "exit Shape", "enter Shape", "exit Shape"}},
        RebuildCase{"shrunk out and back", true, [](BoxCollider2D* p, BoxCollider2D*, int i) {
                      p->SetSize(i == 4 || i == 5 ? Vec2{0.2f, 0.2f} : Vec2{1.2f, 1.2f});
                    }, {"enter Shape", "exit Shape", "enter Shape", "exit Shape"}},
        RebuildCase{"grown against a wall", false, [](BoxCollider2D* p, BoxCollider2D*, int i) {
                      p->GetNode()->SetLocalScale({1.f + 0.02f * i, 1.f + 0.02f * i, 1});
                    }, kHit},
        RebuildCase{"switched off and on against a wall", false, [](BoxCollider2D* p, BoxCollider2D*, int) {
                      p->SetEnabled(false);
                      p->SetEnabled(true);
                    }, kHit},
        RebuildCase{"made softer against a wall", false, [](BoxCollider2D* p, BoxCollider2D* w, int i) {
                      p->SetFriction(0.01f * i);
                      w->SetBounciness(0.01f * i);
                    }, kHit}),
    [](const ::testing::TestParamInfo<RebuildCase>& info) {
      std::string name;
      for (const char* ch = info.param.what; *ch; ++ch) name += std::isalnum(static_cast<unsigned char>(*ch)) ? *ch : '_';
      return name;
    });

TEST_F(PhysicsTest, AColliderOfManyPiecesTouchesAsOne) {
  // A trigger path of three segments with the puck over two of them, then along the third.
  Node* lineNode = world.CreateNode("Line");
  auto* line = lineNode->AddComponent<EdgeCollider2D>();
  line->SetTrigger(true);
  line->SetPoints({{-1, 0}, {0, 0}, {1, 0}, {2, 0}});
  auto* lineLog = lineNode->AddComponent<ContactLog>();
  RigidBody2D* puck = Puck("Puck", {0, 0}, {0, 0});
  Step(2);
  puck->SetVelocity({5, 0});  // over the joints at 1 and 2, off the end
  Step(40);
  EXPECT_EQ(lineLog->Lines(), (std::vector<std::string>{"enter Puck", "exit Puck"}));
}

TEST_F(PhysicsTest, ACollisionTellsBothSidesThePointNormalAndRelativeVelocity) {
  RigidBody2D* puck = Puck("Puck", {0, 0}, {5, 0});
  auto* puckLog = puck->GetNode()->AddComponent<ContactLog>();
  // The near face is at 2 - 0.25 = 1.75, so the puck's centre stops at 1.5, reached after about 15
  // steps of 0.1. The remaining steps check that no second hit is reported.
  BoxCollider2D* board = Wall("Board", {2, 0}, {0.5f, 4});
  auto* boardLog = board->GetNode()->AddComponent<ContactLog>();
  Step(30);
  ASSERT_EQ(puckLog->Lines(), (std::vector<std::string>{"hit Board"}));
  ASSERT_EQ(boardLog->Lines(), (std::vector<std::string>{"hit Puck"}));

  const ContactInfo& p = puckLog->entries[0].info;
  EXPECT_FALSE(p.isTrigger);
  EXPECT_EQ(p.otherBody, nullptr);
  EXPECT_NEAR(p.normal.x, -1, 1e-4f);  // away from the board, towards the puck
  EXPECT_NEAR(p.point.x, 1.75f, 0.02f);
  EXPECT_NEAR(p.point.y, 0, 1e-3f);
  EXPECT_NEAR(p.relativeVelocity.x, -5, 1e-3f);  // measured before the bounce

  const ContactInfo& b = boardLog->entries[0].info;
  EXPECT_EQ(b.otherBody, puck);
  EXPECT_EQ(b.otherCollider, puck->GetNode()->GetComponent<CircleCollider2D>());
  EXPECT_NEAR(b.normal.x, 1, 1e-4f);
  EXPECT_NEAR(b.relativeVelocity.x, 5, 1e-3f);
}

TEST_F(PhysicsTest, AHandlerThatThrowsIsLoggedAndTheOthersStillHear) {
  int exceptions = 0;
  // The subscriber holds a reference to the local counter, so it has to be removed before the test
  // returns.
  int id = Logger::Subscribe([&](LogLevel level, const std::string& m, const std::string&) {
    if (level == LogLevel::Exception && m.find("goal light broke") != std::string::npos) ++exceptions;
  });
  RigidBody2D* puck = Puck("Puck", {0, 0}, {0, 0});
  auto* puckLog = puck->GetNode()->AddComponent<ContactLog>();
  BoxCollider2D* goal = Wall("Goal", {0, 0}, {1, 1});
  goal->SetTrigger(true);
  // The thrower goes on the goal's node ahead of the log, so the log's entry shows that delivery
  // to the same node went on after the exception.
  goal->GetNode()->AddComponent<ThrowOnContact>();
  auto* goalLog = goal->GetNode()->AddComponent<ContactLog>();
  Step(3);
  Logger::Unsubscribe(id);
  EXPECT_EQ(exceptions, 1);
  EXPECT_EQ(goalLog->Lines(), (std::vector<std::string>{"enter Puck"}));
  EXPECT_EQ(puckLog->Lines(), (std::vector<std::string>{"enter Goal"}));
}

TEST_F(PhysicsTest, AHandlerThatDestroysTheOtherSideEndsEveryContactItHadInThatDelivery) {
  DestroyOther::Count() = 0;
  // One puck inside two goals at once: the first goal to hear of it removes it.
  RigidBody2D* puck = Puck("Puck", {0, 0}, {0, 0});
  int puckHeard = 0;  // counted outside the log, which goes with the puck
  puck->GetNode()->AddComponent<ContactLog>()->onContact = [&] { ++puckHeard; };
  Ref<Node> puckRef = puck->GetNode();
  for (const char* name : {"Goal A", "Goal B"}) {
    BoxCollider2D* goal = Wall(name, {0, 0}, {1, 1});
    goal->SetTrigger(true);
    goal->GetNode()->AddComponent<DestroyOther>();
  }
  Step(3);
  EXPECT_FALSE(puckRef);
  EXPECT_EQ(DestroyOther::Count(), 1);
  // The puck may hear of the first goal before that goal removes it, or hear nothing; the order of
  // the two sides is left open. Hearing twice would mean a contact outlived its node.
  EXPECT_LE(puckHeard, 1);

  // Two pucks that each smash what they hit: only the first handler runs.
  DestroyOther::Count() = 0;
  // Kept at y = 5, clear of the goals at the origin. The gap of 1.5 between the rims closes by 0.2
  // a step, so they meet after about 8 steps.
  RigidBody2D* left = Puck("Left", {-1, 5}, {5, 0});
  RigidBody2D* right = Puck("Right", {1, 5}, {-5, 0});
  Ref<Node> leftRef = left->GetNode(), rightRef = right->GetNode();
  std::vector<ContactLog*> logs;
  for (RigidBody2D* side : {left, right}) {
    // The smasher is added ahead of the log, so by the log's turn on the surviving side the
    // contact is already over.
    side->GetNode()->AddComponent<DestroyOther>();
    logs.push_back(side->GetNode()->AddComponent<ContactLog>());
  }
  Step(30);
  EXPECT_EQ(DestroyOther::Count(), 1);
  EXPECT_NE(static_cast<bool>(leftRef), static_cast<bool>(rightRef));
  // The other log went with its node, so the live Ref decides which pointer may still be read.
  ContactLog* survivor = leftRef ? logs[0] : logs[1];
  EXPECT_TRUE(survivor->entries.empty());  // after the smash, the contact is over for it too
}

TEST_F(PhysicsTest, IgnoreCollisionSwitchesOffOnePairOnly) {
  RigidBody2D* puck = Puck("Puck", {-2, 0}, {5, 0}, 0.25f, 1);
  BoxCollider2D* pin = Wall("Pin", {0, 0}, {0.5f, 2}, 1);
  Wall("Board", {3, 0}, {0.5f, 4}, 1);
  auto* circle = puck->GetNode()->GetComponent<CircleCollider2D>();
  physics.IgnoreCollision(circle, pin);
  EXPECT_TRUE(physics.IsCollisionIgnored(pin, circle));

  Step(60);  // through the pin, off the board
  EXPECT_LT(puck->Velocity().x, 0);
  EXPECT_GT(puck->Position().x, 0.5f);

  physics.IgnoreCollision(circle, pin, false);
  // From about 1.0 the puck meets the pin at x = 0.5 (face 0.25 plus radius 0.25) and is back near
  // 1.0 after the 10 steps.
  Step(10);  // back towards the pin, which sends it back now
  EXPECT_GT(puck->Velocity().x, 0);
  EXPECT_GT(puck->Position().x, 0.25f);

  // Switched while touching: the contact ends and begins again.
  RigidBody2D* resting = Puck("Resting", {0, 10}, {0, 0});
  BoxCollider2D* goal = Wall("Goal", {0, 10}, {1, 1});
  goal->SetTrigger(true);
  auto* goalLog = goal->GetNode()->AddComponent<ContactLog>();
  auto* restingCircle = resting->GetNode()->GetComponent<CircleCollider2D>();
  Step(2);
  // Nothing moves here, so the exit and the second enter come from the switch alone.
  physics.IgnoreCollision(restingCircle, goal);
  Step(2);
  physics.IgnoreCollision(goal, restingCircle, false);
  Step(2);
  EXPECT_EQ(goalLog->Lines(), (std::vector<std::string>{"enter Resting", "exit Resting", "enter Resting"}));
}

// A content root in a temporary folder, removed at the end.
class TempContent {
 public:
  TempContent() {
    // Process id and counter together keep folders apart, between test processes running side by
    // side and between instances within one.
    root_ = std::filesystem::temp_directory_path() /
            ("rr-physics-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
    std::filesystem::create_directories(root_);
  }
  ~TempContent() { std::filesystem::remove_all(root_); }
  void Write(const std::string& relative, const std::string& text) {
    auto path = root_ / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
  }
  const std::filesystem::path& Root() const { return root_; }

 private:
  std::filesystem::path root_;
  static inline int counter_ = 0;
};

// Default is used in a pair without being listed under Layers: that layer exists anyway.
constexpr const char* kSettingsJson = R"({"type": "PhysicsSettings",
  "Layers": ["Puck", "Ghost", "Glass"],
  "IgnoredPairs": [["Ghost", "Puck"], ["Ghost", "Default"]]})";

struct LayerCase {
  const char* puck;
  const char* wall;
  bool collide;
};

class PhysicsLayerTest : public PhysicsTest, public ::testing::WithParamInterface<LayerCase> {};

TEST_P(PhysicsLayerTest, IgnoredLayerPairsPassThroughAndTheRestCollide) {
  TempContent content;
  content.Write("Settings/Physics.json", kSettingsJson);
  Resources resources(content.Root());
  auto* settings = resources.Load<PhysicsSettings>("Settings/Physics");
  ASSERT_NE(settings, nullptr);
  physics.SetSettings(*settings);

  RigidBody2D* puck = Puck("Puck", {0, 0}, {5, 0}, 0.25f, 1);
  puck->GetNode()->GetComponent<CircleCollider2D>()->SetLayer(GetParam().puck);
  Wall("Board", {2, 0}, {0.5f, 4}, 1)->SetLayer(GetParam().wall);
  Step(50);
  EXPECT_EQ(physics.LayersCollide(GetParam().puck, GetParam().wall), GetParam().collide);
  // A puck let through travels 50 x 0.1 = 5 and ends beyond the board; one that collides turns at
  // 1.5 and is still heading left.
  if (GetParam().collide) EXPECT_LT(puck->Velocity().x, 0);
  else EXPECT_GT(puck->Position().x, 3);
}

// Ghost and Puck come in both orders because the JSON names the pair in one. A layer is not
// ignored against itself unless listed, hence Ghost against Ghost collides.
INSTANTIATE_TEST_SUITE_P(PhysicsLayers, PhysicsLayerTest,
                         ::testing::Values(LayerCase{"Ghost", "Puck", false}, LayerCase{"Puck", "Ghost", false},
                                           LayerCase{"Ghost", "Default", false}, LayerCase{"Ghost", "Glass", true},
                                           LayerCase{"Ghost", "Ghost", true}, LayerCase{"Puck", "Puck", true},
                                           LayerCase{"Default", "Glass", true}));

TEST_F(PhysicsTest, NewSettingsApplyToContactsAlreadyTouching) {
  RigidBody2D* ghost = Puck("Ghost", {0, 0}, {0, 0});
  ghost->GetNode()->GetComponent<CircleCollider2D>()->SetLayer("Ghost");
  BoxCollider2D* goal = Wall("Goal", {0, 0}, {1, 1});
  goal->SetTrigger(true);
  goal->SetLayer("Puck");
  auto* goalLog = goal->GetNode()->AddComponent<ContactLog>();
  PhysicsSettings settings;
  settings.Layers = {"Puck", "Ghost"};
  physics.SetSettings(settings);
  EXPECT_EQ(physics.LayerNames(), (std::vector<std::string>{"Default", "Puck", "Ghost"}));
  Step(2);
  settings.IgnoredPairs = {{"Puck", "Ghost"}};
  // Applied while the two overlap: the running contact has to end now, and begin again once the
  // pairs are cleared, though neither shape moves.
  physics.SetSettings(settings);
  Step(2);
  settings.IgnoredPairs.clear();
  physics.SetSettings(settings);
  Step(2);
  EXPECT_EQ(goalLog->Lines(), (std::vector<std::string>{"enter Ghost", "exit Ghost", "enter Ghost"}));
}

TEST_F(PhysicsTest, ContentNamesTheComponentsAndTheirFields) {
  TempContent content;
  content.Write("Prefabs/Puck.json", R"({"name": "Puck", "position": [0, 0], "components": [
      {"type": "RigidBody2D", "BodyType": "Dynamic", "Mass": 0.5, "LinearDamping": 0, "Continuous": true},
      {"type": "CircleCollider2D", "Radius": 0.25, "Bounciness": 1, "Friction": 0, "Layer": "Default"}]})");
  content.Write("Prefabs/Rink.json", R"({"name": "Rink", "components": [
      {"type": "EdgeCollider2D", "Points": [[-3, -3], [3, -3], [3, 3], [-3, 3]], "Loop": true, "Bounciness": 1},
      {"type": "PolygonCollider2D", "Points": [[1, -0.5], [2, 0], [1, 0.5]], "IsTrigger": true},
      {"type": "BoxCollider2D", "Size": [0.5, 0.5], "Offset": [2.5, 2], "Angle": 45}]})");
  Resources resources(content.Root());
  PhysicsWorld own;
  World local(&resources);
  // The rink is built before the system joins the world: it is taken in at the first step.
  Node* rink = local.Instantiate(*resources.LoadPrefab("Prefabs/Rink"));
  Node* puckNode = local.Instantiate(*resources.LoadPrefab("Prefabs/Puck"));
  local.AddSystem(&own);
  auto* puck = puckNode->GetComponent<RigidBody2D>();
  EXPECT_EQ(puck->Mass(), 0.5f);
  EXPECT_TRUE(puck->Continuous());
  puck->SetVelocity({0, -8});
  auto* rinkLog = rink->AddComponent<ContactLog>();
  // 50 steps of 0.16 make a path of 8: 2.75 down to the bottom board, then 5.25 up to about y =
  // 2.5. The top board would turn the puck at 2.75, so the run ends before a second hit.
  for (int i = 0; i < 50; ++i) local.Frame(kDt);
  ASSERT_TRUE(puck->InSimulation());
  EXPECT_GT(puck->Velocity().y, 7);  // off the bottom board, from inside the loop
  EXPECT_EQ(own.OverlapPoint({1.5f, 0}).size(), 1u);  // the triangle
  // Unturned, the box would end at 2.75 and miss this point, so the hit shows that Angle was read.
  EXPECT_EQ(own.OverlapPoint({2.8f, 2}).size(), 1u);  // the box turned corner-out reaches 2.85
  EXPECT_EQ(own.OverlapPoint({2.8f, 2.3f}).size(), 0u);
  EXPECT_EQ(rinkLog->Lines(), (std::vector<std::string>{"hit Puck"}));
}

}  // namespace
}  // namespace physics_test
