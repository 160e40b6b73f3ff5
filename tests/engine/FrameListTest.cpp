// The world calls a frame's callbacks from lists it keeps as components are enabled, disabled,
// moved and destroyed, and caches each node's activity in the hierarchy. These tests change
// all of that in the middle of a frame, from a component's Update.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/core/World.h"

using namespace engine;

namespace {

struct Tally {
  int fixed = 0, update = 0, late = 0;
  bool operator==(const Tally&) const = default;
};

std::string Show(const Tally& t) {
  return "{" + std::to_string(t.fixed) + ", " + std::to_string(t.update) + ", " + std::to_string(t.late) + "}";
}

// The overrides are private on purpose: the world must find them all the same.
class Counter : public Component {
  RR_OBJECT(Counter, Component)

 public:
  Tally* tally = nullptr;

 private:
  void FixedUpdate() override { ++tally->fixed; }
  void Update() override { ++tally->update; }
  void LateUpdate() override { ++tally->late; }
};

// Inherits its callbacks from a class that made them private.
class SubCounter : public Counter {
  RR_OBJECT(SubCounter, Counter)
};

// No type information of its own: it reads as a plain Component.
class UntypedCounter : public Component {
 public:
  Tally* tally = nullptr;
  void Update() override { ++tally->update; }
  void LateUpdate() override { ++tally->late; }
};

// Runs one action from its Update, in the frame it is given one.
class Actor : public Component {
  RR_OBJECT(Actor, Component)

 public:
  std::function<void()> act;
  int updates = 0;
  void Update() override {
    ++updates;
    if (auto a = std::move(act)) {
      act = nullptr;
      a();
    }
  }
};

void Step(World& world) { world.Frame(world.Time().fixedDeltaTime); }

// Root holds, in the order they joined: A (a Counter), the Actor, Group/B (a Counter). Off is
// an inactive root.
struct Scene {
  World world;
  Node* root = world.CreateNode("Root");
  Node* off = world.CreateNode("Off");
  Node* a = world.CreateNode("A", root);
  Node* actorNode = world.CreateNode("Actor", root);
  Node* group = world.CreateNode("Group", root);
  Node* b = world.CreateNode("B", group);
  Tally ta, tb, tAdded;
  Counter* ca = nullptr;
  Counter* cb = nullptr;
  Actor* actor = nullptr;

  Scene() {
    off->SetActive(false);
    ca = a->AddComponent<Counter>();
    ca->tally = &ta;
    actor = actorNode->AddComponent<Actor>();
    cb = b->AddComponent<Counter>();
    cb->tally = &tb;
  }
};

enum class Target { A, B, Added };

TEST(FrameListTest, ListsFollowChangesMadeDuringTheFrame) {
  struct Case {
    const char* what;
    Target target;
    std::function<void(Scene&)> before;  // a frame ahead of the action
    std::function<void(Scene&)> action;  // from the Actor's Update, which runs between A and B
    Tally actionFrame, nextFrame;        // the target's calls
  };
  const auto none = [](Scene&) {};
  const Case cases[] = {
      {"disabled after the pass's place", Target::B, none, [](Scene& s) { s.cb->SetEnabled(false); },
       {1, 0, 0}, {0, 0, 0}},
      {"disabled before the pass's place", Target::A, none, [](Scene& s) { s.ca->SetEnabled(false); },
       {1, 1, 0}, {0, 0, 0}},
      {"enabled after the pass's place", Target::B, [](Scene& s) { s.cb->SetEnabled(false); },
       [](Scene& s) { s.cb->SetEnabled(true); }, {0, 1, 1}, {1, 1, 1}},
      {"enabled before the pass's place", Target::A, [](Scene& s) { s.ca->SetEnabled(false); },
       [](Scene& s) { s.ca->SetEnabled(true); }, {0, 0, 1}, {1, 1, 1}},
      {"disabled and enabled again", Target::B, none,
       [](Scene& s) {
         s.cb->SetEnabled(false);
         s.cb->SetEnabled(true);
       },
       {1, 1, 1}, {1, 1, 1}},
      {"destroyed", Target::B, none, [](Scene& s) { s.world.Destroy(s.cb); }, {1, 0, 0}, {0, 0, 0}},
      {"its node destroyed", Target::A, none, [](Scene& s) { s.world.Destroy(s.a); }, {1, 1, 0}, {0, 0, 0}},
      {"moved under an inactive node", Target::B, none, [](Scene& s) { s.b->SetParent(s.off); },
       {1, 0, 0}, {0, 0, 0}},
      {"moved out from under an inactive node", Target::A, [](Scene& s) { s.a->SetParent(s.off); },
       [](Scene& s) { s.a->SetParent(s.root); }, {0, 0, 1}, {1, 1, 1}},
      {"its parent deactivated", Target::B, none, [](Scene& s) { s.group->SetActive(false); }, {1, 0, 0},
       {0, 0, 0}},
      {"its parent activated again", Target::B, [](Scene& s) { s.group->SetActive(false); },
       [](Scene& s) { s.group->SetActive(true); }, {0, 1, 1}, {1, 1, 1}},
      {"added: starts in the next frame", Target::Added, none,
       [](Scene& s) { s.world.CreateNode("New", s.root)->AddComponent<Counter>()->tally = &s.tAdded; },
       {0, 0, 0}, {1, 1, 1}},
      {"added under an inactive node", Target::Added, none,
       [](Scene& s) { s.world.CreateNode("New", s.off)->AddComponent<Counter>()->tally = &s.tAdded; },
       {0, 0, 0}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scene s;
    Step(s.world);
    c.before(s);
    Step(s.world);
    Tally* target = c.target == Target::A ? &s.ta : c.target == Target::B ? &s.tb : &s.tAdded;
    Tally* other = c.target == Target::A ? &s.tb : c.target == Target::B ? &s.ta : nullptr;

    s.ta = s.tb = s.tAdded = {};
    const int actorUpdates = s.actor->updates;
    s.actor->act = [&] { c.action(s); };
    Step(s.world);
    EXPECT_EQ(*target, c.actionFrame) << Show(*target);
    // Whatever moved in the lists, the others run once each, the actor included.
    if (other) {
      EXPECT_EQ(*other, (Tally{1, 1, 1})) << Show(*other);
    } else {
      EXPECT_EQ(s.ta, (Tally{1, 1, 1})) << Show(s.ta);
      EXPECT_EQ(s.tb, (Tally{1, 1, 1})) << Show(s.tb);
    }
    EXPECT_EQ(s.actor->updates, actorUpdates + 1);

    s.ta = s.tb = s.tAdded = {};
    Step(s.world);
    EXPECT_EQ(*target, c.nextFrame) << Show(*target);
  }
}

TEST(FrameListTest, CallbacksRunHoweverTheClassDeclaresThem) {
  World world;
  Node* node = world.CreateNode("Node");
  Tally inherited, untyped;
  node->AddComponent<SubCounter>()->tally = &inherited;
  node->AddComponent<UntypedCounter>()->tally = &untyped;
  for (int i = 0; i < 2; ++i) Step(world);
  EXPECT_EQ(inherited, (Tally{2, 2, 2})) << Show(inherited);
  EXPECT_EQ(untyped, (Tally{0, 2, 2})) << Show(untyped);
}

// Root > Mid > Leaf, and Leaf's own child Off (inactive itself); Other is a second root.
TEST(FrameListTest, ActivityInTheHierarchyFollowsSetActiveAndEveryMove) {
  World world;
  Node* root = world.CreateNode("Root");
  Node* mid = world.CreateNode("Mid", root);
  Node* leaf = world.CreateNode("Leaf", mid);
  Node* off = world.CreateNode("Off", leaf);
  off->SetActive(false);
  Node* other = world.CreateNode("Other");
  // A detached tree, attached later.
  auto detached = std::make_unique<Node>("Detached");
  Node* inner = detached->CreateChild("Inner");
  detached->SetActive(false);
  EXPECT_FALSE(inner->ActiveInHierarchy());

  struct Change {
    const char* what;
    std::function<void()> change;
    bool mid, leaf, off;
  };
  const Change changes[] = {
      {"as built", [] {}, true, true, false},
      {"middle deactivated", [&] { mid->SetActive(false); }, false, false, false},
      {"root deactivated too", [&] { root->SetActive(false); }, false, false, false},
      {"middle activated under an inactive root", [&] { mid->SetActive(true); }, false, false, false},
      {"root activated", [&] { root->SetActive(true); }, true, true, false},
      {"leaf moved to an inactive root", [&] {
         other->SetActive(false);
         leaf->SetParent(other);
       }, true, false, false},
      {"that root activated", [&] { other->SetActive(true); }, true, true, false},
      {"leaf made a root", [&] { leaf->SetParent(nullptr); }, true, true, false},
      {"leaf moved back under an inactive middle", [&] {
         mid->SetActive(false);
         leaf->SetParent(mid);
       }, false, false, false},
      {"its own inactive child activated under it", [&] { off->SetActive(true); }, false, false, false},
      {"middle activated again", [&] { mid->SetActive(true); }, true, true, true},
  };
  for (const Change& s : changes) {
    SCOPED_TRACE(s.what);
    s.change();
    EXPECT_EQ(mid->ActiveInHierarchy(), s.mid);
    EXPECT_EQ(leaf->ActiveInHierarchy(), s.leaf);
    EXPECT_EQ(off->ActiveInHierarchy(), s.off);
  }

  Node* attached = leaf->AddChild(std::move(detached));
  EXPECT_FALSE(inner->ActiveInHierarchy());
  attached->SetActive(true);
  EXPECT_TRUE(inner->ActiveInHierarchy());
  mid->SetActive(false);
  EXPECT_FALSE(inner->ActiveInHierarchy());
}

}  // namespace
