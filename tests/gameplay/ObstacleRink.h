/*
 * Builds a fresh world for each test, with physics stepped as one of its systems, and offers
 * helpers that put moving circles and fixed boxes into it. A test places its pieces and a puck or
 * ghost, calls Step to run frames, then reads velocities, positions or the list of played sounds.
 * Circles are created directly in the world, while boxes go under the "Objects" node that the
 * support component also holds.
 */
#pragma once
// A small rink for the obstacle tests: the real physics, the sound manager, a stage game that
// only counts, and helpers for pucks, the preview's ghost and trigger or solid pieces.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "GameTypes.h"
#include "audio/Sounds.h"
#include "config/AppSettings.h"
#include "core/GameSupport.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody2D.h"
#include "gameplay/puck/Puck.h"
#include "gameplay/stage/StageTypes.h"

namespace rr_test {

class ObstacleRink : public ::testing::Test {
 protected:
  ObstacleRink() : resources(RR_TEST_FIXTURES "/gameplay"), world(&resources) {
    rr::RegisterGameTypes();
    rr::AppSettings::ResetForTests();
    engine::PhysicsSettings layers;
    layers.Layers = {"Default", "Puck", "Ghost"};
    // Ghosts and pucks ignore each other, so a test can have both on the same path without a
    // collision.
    layers.IgnoredPairs = {{"Ghost", "Puck"}};
    physics.SetSettings(layers);
    world.AddSystem(&physics);
    sounds = world.CreateNode("Sounds")->AddComponent<rr::Sounds>();
    objects = world.CreateNode("Objects");
    world.CreateNode("Support")->AddComponent<rr::GameSupport>()->Objects = {objects};
  }
  // The settings are reset here as well as in the constructor, so changes made by one test don't
  // reach the next.
  ~ObstacleRink() override { rr::AppSettings::ResetForTests(); }

  engine::RigidBody2D* Body(const std::string& name, engine::Vec2 at, engine::Vec2 velocity, const char* layer) {
    engine::Node* n = world.CreateNode(name);
    n->SetPosition({at.x, at.y});
    auto* circle = n->AddComponent<engine::CircleCollider2D>();
    circle->SetRadius(0.25f);
    // Full bounce and zero friction keep the circle's own material from damping a rebound.
    circle->SetBounciness(1);
    circle->SetFriction(0);
    circle->SetLayer(layer);
    auto* body = n->AddComponent<engine::RigidBody2D>();
    body->SetVelocity(velocity);
    return body;
  }
  // The real puck; its measured speed is what it starts with.
  rr::Puck* MakePuck(engine::Vec2 at, engine::Vec2 velocity) {
    rr::Puck* puck = Body("Puck", at, velocity, "Puck")->GetNode()->AddComponent<rr::Puck>();
    // Taken from the requested velocity, before any step: {3, 4} gives 5.
    puck->VelocityMagnitude = velocity.Length();
    return puck;
  }
  engine::RigidBody2D* MakeGhost(engine::Vec2 at, engine::Vec2 velocity) { return Body("Ghost", at, velocity, "Ghost"); }
  // A box collider on its own node under "Objects".
  engine::Node* Piece(const std::string& name, engine::Vec2 at, engine::Vec2 size, bool trigger, float rotation = 0) {
    engine::Node* n = objects->CreateChild(name);
    n->SetPosition({at.x, at.y});
    n->SetRotation(rotation);
    auto* box = n->AddComponent<engine::BoxCollider2D>();
    box->SetSize(size);
    box->SetTrigger(trigger);
    return n;
  }
  void Step(int steps = 1) {
    // Each frame is 0.02 s, so Step(30) covers 0.6 s and a free puck at speed 5 travels about 3
    // units.
    for (int i = 0; i < steps; ++i) world.Frame(0.02f);
  }
  int Played(const std::string& sound) const {
    // Counts exact name matches since the fixture was built; earlier plays in the same test are
    // included.
    return static_cast<int>(std::count(sounds->Played.begin(), sounds->Played.end(), sound));
  }
  static engine::Vec2 Velocity(const rr::Puck* puck) { return puck->GetComponent<engine::RigidBody2D>()->Velocity(); }
  static engine::Vec2 Heading(float degrees, float speed) {
    // Degrees run counterclockwise from +x: Heading(90, 5) is about {0, 5}, with a tiny rounding
    // error in x.
    const float r = degrees * engine::kDegToRad;
    return {speed * std::cos(r), speed * std::sin(r)};
  }

  engine::PhysicsWorld physics;  // outlives the world's colliders
  engine::Resources resources;
  engine::World world;
  rr::Sounds* sounds = nullptr;
  engine::Node* objects = nullptr;
};

}  // namespace rr_test
