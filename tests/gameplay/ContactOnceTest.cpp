// Every stage piece that answers a contact, as shipped, met once by the real puck while the puck
// is scaled, turned, resized and switched off and on at every frame (each rebuilds its
// collider) and the piece is scaled: the piece hears the puck once, plays its sound once and
// does what it does once.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "GameTypes.h"
#include "audio/Sounds.h"
#include "config/AppSettings.h"
#include "core/GameSupport.h"
#include "engine/animation/Animator.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Contact.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "gameplay/obstacles/Glass.h"
#include "gameplay/obstacles/Pin.h"
#include "gameplay/obstacles/Semafor.h"
#include "gameplay/obstacles/Teleport.h"
#include "gameplay/puck/Puck.h"
#include "gameplay/GoalCounter.h"
#include "gameplay/stage/Game.h"
#include "gameplay/stage/StageTypes.h"

using namespace rr;
using rr_test::GoalCounter;

namespace {

// Counts the contacts the real puck makes with the node it is on, as its handlers hear them.
class PuckContacts : public engine::Component {
  RR_OBJECT(PuckContacts, engine::Component)

 public:
  void OnTriggerEnter(const engine::ContactInfo& c) override { entered += FindPuck(c) != nullptr; }
  void OnCollisionEnter(const engine::ContactInfo& c) override { hit += FindPuck(c) != nullptr; }
  int entered = 0;
  int hit = 0;
};

// What a row counts besides contacts and sounds: the piece's own outcome, read at the end.
struct Outcome {
  int goals = 0;
  int stops = 0;     // the puck's stop reports
  int changes = 0;   // a semaphore's switches
};

class ContactOnceTest : public ::testing::Test {
 public:
  ContactOnceTest() : resources(RR_ASSET_DIR), world(&resources) {
    RegisterGameTypes();
    AppSettings::ResetForTests();
    physics.SetSettings(*resources.Load<engine::PhysicsSettings>("Settings/Physics"));
    world.AddSystem(&physics);
    sounds = world.CreateNode("Sounds")->AddComponent<Sounds>();
    game = world.CreateNode("Stage 1")->AddComponent<GoalCounter>();
    objects = world.CreateNode("Objects");
    world.CreateNode("Support")->AddComponent<GameSupport>()->Objects = {objects};
  }
  ~ContactOnceTest() override { AppSettings::ResetForTests(); }

  engine::Node* Place(const char* prefab, engine::Vec2 at) {
    engine::Node* n = world.Instantiate(*resources.LoadPrefab(prefab), objects);
    n->SetPosition({at.x, at.y});
    return n;
  }
  int Played(const std::string& sound) const {
    return static_cast<int>(std::count(sounds->Played.begin(), sounds->Played.end(), sound));
  }

  engine::PhysicsWorld physics;  // outlives the world's colliders
  engine::Resources resources;
  engine::World world;
  Sounds* sounds = nullptr;
  GoalCounter* game = nullptr;
  engine::Node* objects = nullptr;
};

struct HandlerCase {
  const char* piece;
  // Places the piece (or pieces) and names the nodes whose handlers the puck meets.
  std::function<std::vector<engine::Node*>(ContactOnceTest&)> place;
  engine::Vec2 puckAt, puckVelocity;
  const char* sound;  // the piece's own sound, played once; null: none
  Outcome outcome;
  int entered, hit;   // trigger and solid contacts each node hears
  std::function<void(ContactOnceTest&, std::vector<engine::Node*>&)> check = nullptr;
};

class StageHandlerTest : public ContactOnceTest, public ::testing::WithParamInterface<HandlerCase> {};

TEST_P(StageHandlerTest, AHandlerHearsOneContactOnceWhateverTheBodiesDoDuringIt) {
  const HandlerCase& c = GetParam();
  std::vector<engine::Node*> heard = c.place(*this);
  std::vector<PuckContacts*> logs;
  for (engine::Node* n : heard) logs.push_back(n->AddComponent<PuckContacts>());
  Outcome seen;
  for (auto* semafor : objects->GetComponentsInChildren<Semafor>()) semafor->OnChanged.Add([&](bool) { ++seen.changes; });

  engine::Node* puckNode = Place("Prefabs/Puck", c.puckAt);
  auto* puck = puckNode->GetComponent<Puck>();
  auto* body = puckNode->GetComponent<engine::RigidBody2D>();
  auto* circle = puckNode->GetComponent<engine::CircleCollider2D>();
  body->SetVelocity(c.puckVelocity);
  puck->VelocityMagnitude = c.puckVelocity.Length();  // as its stop detection would have measured
  engine::Node* piece = heard.front();
  while (piece->Parent() != objects) piece = piece->Parent();
  const engine::Vec3 pieceScale = piece->LocalScale();
  const int goalsBefore = game->goals;
  for (int frame = 0; frame < 75; ++frame) {
    if (puck->OnPuckStop.Empty()) puck->OnPuckStop.Add([&] { ++seen.stops; });
    // Everything here rebuilds the puck's collider, or the piece's, before the next step.
    const float wobble = frame % 2 ? 1.01f : 1 / 1.01f;
    puckNode->SetLocalScale(puckNode->LocalScale() * wobble);
    puckNode->SetLocalRotation(puckNode->LocalRotation() + 5);
    circle->SetRadius(0.25f * wobble);
    circle->SetEnabled(false);
    circle->SetEnabled(true);
    piece->SetLocalScale(pieceScale * (frame % 2 ? 1.002f : 1));
    world.Frame(0.02f);
  }
  seen.goals = game->goals - goalsBefore;

  for (size_t i = 0; i < logs.size(); ++i) {
    SCOPED_TRACE(heard[i]->Path());
    EXPECT_EQ(logs[i]->entered, c.entered);
    EXPECT_EQ(logs[i]->hit, c.hit);
  }
  if (c.sound) {
    EXPECT_EQ(Played(c.sound), 1) << c.sound;
  }
  EXPECT_EQ(seen.goals, c.outcome.goals);
  EXPECT_EQ(seen.stops, c.outcome.stops);
  EXPECT_EQ(seen.changes, c.outcome.changes);
  if (c.check) c.check(*this, heard);
}

void PrintTo(const HandlerCase& c, std::ostream* os) { *os << c.piece; }

// One piece from its template; `child` names the node whose handler meets the puck.
std::function<std::vector<engine::Node*>(ContactOnceTest&)> One(const char* prefab, engine::Vec2 at,
                                                                const char* child = nullptr) {
  return [=](ContactOnceTest& t) {
    engine::Node* n = t.Place(prefab, at);
    return std::vector<engine::Node*>{child ? n->Find(child) : n};
  };
}

INSTANTIATE_TEST_SUITE_P(
    Pieces, StageHandlerTest,
    ::testing::Values(
        HandlerCase{"goal line", One("Prefabs/Goal", {0, 0}, "Goal Line"), {3, 0}, {-4, 0}, nullptr, {1, 0, 0}, 1, 0},
        HandlerCase{"goal post", One("Prefabs/Goal", {0, 0}, "Post Right"), {3, 1}, {-4, 0}, nullptr, {}, 1, 1},  // its watch circle, then the post
        HandlerCase{"stop zone", One("Prefabs/Stop Zone", {0, 0}), {3, 0}, {-4, 0}, nullptr, {0, 1, 0}, 1, 0},
        HandlerCase{"ice hole", One("Prefabs/Ice Hole", {0, 0}), {3, 0}, {-4, 0}, "Ice Hole", {0, 1, 0}, 1, 0,
                    [](ContactOnceTest& t, std::vector<engine::Node*>&) {
                      // The whole fall played: shrunk, turned and put out as its clip ends.
                      engine::Node* puck = t.objects->Find("Puck");
                      auto* animator = puck->GetComponent<engine::Animator>();
                      EXPECT_EQ(animator->GetCurrentStateInfo().name, "Fall Right");
                      EXPECT_NEAR(puck->LocalScale().x, 0.15f, 0.01f);
                      EXPECT_FALSE(puck->GetComponent<engine::SpriteRenderer>()->Enabled());
                    }},
        HandlerCase{"glass", One("Prefabs/Glass", {0, 0}), {0, -3}, {0, 5}, "Glass", {}, 1, 0,
                    [](ContactOnceTest& t, std::vector<engine::Node*>& heard) {
                      EXPECT_TRUE(heard[0]->GetComponent<Glass>()->IsCrashed());
                      EXPECT_EQ(t.Played("Spectators"), 1);
                    }},
        HandlerCase{"pin",
                    [](ContactOnceTest& t) {
                      engine::Node* pin = t.Place("Prefabs/Pin", {0, 0});
                      pin->GetComponent<Pin>()->IsAuto = false;  // raised all along
                      return std::vector<engine::Node*>{pin->Find("Body")};
                    },
                    {3, 0}, {-4, 0}, "Pin", {}, 0, 1},
        HandlerCase{"semaphore", One("Prefabs/Semafor", {0, 0}), {3, 0}, {-4, 0}, "Semafor", {0, 0, 1}, 0, 1},
        HandlerCase{"teleport",
                    [](ContactOnceTest& t) {
                      engine::Node* in = t.Place("Prefabs/Teleport", {0, 0});
                      engine::Node* out = t.Place("Prefabs/Teleport", {0, 4});
                      in->GetComponent<Teleport>()->OtherTeleport = out->GetComponent<Teleport>();
                      out->GetComponent<Teleport>()->OtherTeleport = in->GetComponent<Teleport>();
                      return std::vector<engine::Node*>{in, out};  // the puck comes out inside the other
                    },
                    {3, 0}, {-4, 0}, "Teleport", {}, 1, 0,
                    [](ContactOnceTest& t, std::vector<engine::Node*>&) {
                      EXPECT_NEAR(t.objects->Find("Puck")->Position().y, 4, 0.01f) << "carried once, not back";
                    }},
        HandlerCase{"iron gate", One("Prefabs/Iron Gate", {0, 0}, "Leaf/Bar"), {3, 1}, {-4, 0}, "Gate", {}, 0, 1},
        HandlerCase{"sector spinner", One("Prefabs/Sector Spinner", {0, 0}), {1, 3}, {0, -4}, "Hit 3", {}, 0, 1},
        HandlerCase{"rotating bar", One("Prefabs/Rotating Bar", {0, 0}), {0.4f, 3}, {0, -4}, "Hit 3", {}, 0, 1},
        HandlerCase{"moving skater", One("Prefabs/Moving Skater", {0, 0}), {3, 0}, {-5, 0}, "[hitted]", {}, 0, 1},
        HandlerCase{"skater", One("Prefabs/Skater", {0, 0}), {3, 0}, {-5, 0}, "[hitted]", {}, 0, 1},
        HandlerCase{"goalkeeper", One("Prefabs/Goalkeeper", {0, 0}), {3, 0}, {-5, 0}, "[hitted]", {}, 0, 1}),
    [](const ::testing::TestParamInfo<HandlerCase>& info) {
      std::string name = info.param.piece;
      std::replace(name.begin(), name.end(), ' ', '_');
      return name;
    });

}  // namespace
