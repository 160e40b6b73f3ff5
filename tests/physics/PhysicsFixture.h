#pragma once
// A world with a physics system and builders for the pieces the tests put on the rink.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Contact.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody2D.h"

namespace physics_test {

// Writes down every contact callback it gets, with the other node's name.
class ContactLog : public engine::Component {
  RR_OBJECT(ContactLog, engine::Component)

 public:
  struct Entry {
    std::string what;   // "enter", "exit", "hit"
    std::string other;  // the other collider's node
    engine::ContactInfo info;
  };
  void OnTriggerEnter(const engine::ContactInfo& c) override { Note("enter", c); }
  void OnTriggerExit(const engine::ContactInfo& c) override { Note("exit", c); }
  void OnCollisionEnter(const engine::ContactInfo& c) override { Note("hit", c); }
  std::vector<std::string> Lines() const {
    std::vector<std::string> out;
    for (auto& e : entries) out.push_back(e.what + " " + e.other);
    return out;
  }
  std::vector<Entry> entries;
  // Called as each entry is written: lets a test look at the world at delivery time.
  std::function<void()> onContact;

 private:
  void Note(const char* what, const engine::ContactInfo& c) {
    entries.push_back({what, c.otherNode ? c.otherNode->Name() : "?", c});
    if (onContact) onContact();
  }
};

class PhysicsTest : public ::testing::Test {
 protected:
  PhysicsTest() {
    engine::RegisterPhysicsTypes();
    world.AddSystem(&physics);
  }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) world.Frame(kDt);
  }

  // A dynamic puck: a circle on a body, moving at `velocity`.
  engine::RigidBody2D* Puck(const std::string& name, engine::Vec2 at, engine::Vec2 velocity, float radius = 0.25f,
                            float bounciness = 0) {
    engine::Node* n = world.CreateNode(name);
    n->SetPosition({at.x, at.y});
    auto* circle = n->AddComponent<engine::CircleCollider2D>();
    circle->SetRadius(radius);
    circle->SetBounciness(bounciness);
    circle->SetFriction(0);
    auto* rb = n->AddComponent<engine::RigidBody2D>();
    rb->SetVelocity(velocity);
    return rb;
  }
  // A box with no body: it sits on a static body of its own.
  engine::BoxCollider2D* Wall(const std::string& name, engine::Vec2 at, engine::Vec2 size, float bounciness = 0) {
    engine::Node* n = world.CreateNode(name);
    n->SetPosition({at.x, at.y});
    auto* box = n->AddComponent<engine::BoxCollider2D>();
    box->SetSize(size);
    box->SetBounciness(bounciness);
    box->SetFriction(0);
    return box;
  }
  bool Hits(engine::Vec2 p) { return !physics.OverlapPoint(p).empty(); }

  static constexpr float kDt = 0.02f;
  engine::PhysicsWorld physics;  // declared first: it outlives the world's nodes
  engine::World world;
};

}  // namespace physics_test
