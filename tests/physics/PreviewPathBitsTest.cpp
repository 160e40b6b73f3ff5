// The aim preview's path, to the bit, on a rink with everything the step's change tracking has
// to notice: bodies below turned and scaled parents, a collider on a child of its body, a
// kinematic figure moved by code, sleeping bodies, and a door a contact callback moves in the
// middle of the look-ahead. The hashes were taken from the preview before the tracking went in.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "GameTypes.h"
#include "config/AppSettings.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "engine/physics/Contact.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody2D.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/SdlRenderer.h"
#include "gameplay/puck/PuckTypes.h"
#include "gameplay/puck/TrajectoryRenderer.h"

using engine::Vec2;

namespace preview_bits_test {

// Skates to and fro and turns, by code, every fixed update.
class PreviewMover : public engine::Component {
  RR_OBJECT(PreviewMover, engine::Component)

 public:
  void FixedUpdate() override {
    engine::Node* n = GetNode();
    const float dx = (++steps / 25) % 2 ? -0.05f : 0.05f;
    n->SetPosition({n->Position().x + dx, n->Position().y});
    n->SetRotation(n->Rotation() + 3);
  }
  int steps = 0;
};

// Slides the door aside when a puck or its ghost enters the gate.
class PreviewOpener : public engine::Component {
  RR_OBJECT(PreviewOpener, engine::Component)

 public:
  void OnTriggerEnter(const engine::ContactInfo& c) override {
    if (c.otherNode->Name().rfind("Puck", 0) != 0) return;
    if (engine::Node* door = GetWorld()->FindNode("Rink/Objects/Door")) door->SetPosition({2.6f, 0.2f});
  }
};

uint64_t Hash(uint64_t h, float v) {
  uint32_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  for (int i = 0; i < 4; ++i) h = (h ^ ((bits >> (8 * i)) & 0xFFu)) * 0x100000001B3ull;
  return h;
}

uint64_t Hash(const std::vector<Vec2>& points) {
  uint64_t h = 0xCBF29CE484222325ull;
  for (Vec2 p : points) h = Hash(Hash(h, p.x), p.y);
  return h;
}

TEST(PreviewPathBitsTest, TheGhostsPathIsUnchangedToTheBitAndSeesWhatCallbacksMove) {
  rr::RegisterGameTypes();
  rr::RegisterPuckTypes();
  engine::RegisterPhysicsTypes();
  engine::RegisterRenderTypes();
  engine::RegisterType<PreviewMover>();
  engine::RegisterType<PreviewOpener>();
  rr::AppSettings::ResetForTests();
  engine::Resources fixtures{RR_TEST_FIXTURES "/preview"};
  engine::PhysicsWorld physics;
  engine::World world{&fixtures};
  world.AddSystem(&physics);
  engine::PhysicsSettings layers;
  layers.Layers = {"Default", "Puck"};
  physics.SetSettings(layers);
  engine::Node* rink = world.Instantiate(*fixtures.LoadPrefab("Prefabs/Preview Rink"));
  engine::Node* puck = rink->Find("Objects/Puck");
  engine::Node* door = rink->Find("Objects/Door");
  auto* preview = puck->GetComponent<rr::TrajectoryRenderer>();
  auto* line = puck->GetComponent<engine::LineRenderer>();

  struct Run {
    int framesBefore;
    Vec2 force;
    uint64_t hash;
  };
  const Run runs[] = {
      {1, {140, 480}, 0x944f4d1cc0723318},    // all awake; through the gate, the door slides away ahead of the ghost
      {30, {-220, 430}, 0x82e3e96764ff0bb2},  // into the rack; the skater has moved on
      {70, {-220, 430}, 0x1b37462f0c9b1337},  // into the rack again, resting now
      {3, {320, 260}, 0x34cf3eab2e5af0e6},    // off the right board
  };
  for (size_t i = 0; i < std::size(runs); ++i) {
    for (int f = 0; f < runs[i].framesBefore; ++f) world.Frame(0.02f);
    door->SetPosition({1.3f, 0.2f});  // closed again by code
    preview->Render(line, puck->Position(), {runs[i].force.x, runs[i].force.y, 0});
    EXPECT_EQ(Hash(line->Points), runs[i].hash) << "run " << i << ": 0x" << std::hex << Hash(line->Points);
    if (i == 0) {
      // The ghost went on where the closed door stood: the callback's move counted at once.
      bool past = false;
      for (Vec2 p : line->Points) past = past || (p.y > 0.6f && p.x > 1.2f && p.x < 2.2f);
      EXPECT_TRUE(past);
      EXPECT_EQ(door->Position().x, 2.6f);
    }
  }

  // And the real shot, step by step.
  door->SetPosition({1.3f, 0.2f});
  puck->GetComponent<engine::RigidBody2D>()->AddForce({140, 480});
  std::vector<Vec2> taken;
  for (int f = 0; f < 80; ++f) {
    world.Frame(0.02f);
    for (const char* path : {"Objects/Puck", "Objects/Rack/Pin A", "Objects/Rack/Sled", "Objects/Drifter"})
      taken.push_back(rink->Find(path)->Position().XY());
  }
  EXPECT_EQ(Hash(taken), 0xc885f7965ede8277u) << "shot: 0x" << std::hex << Hash(taken);
  rr::AppSettings::ResetForTests();
}

}  // namespace preview_bits_test
