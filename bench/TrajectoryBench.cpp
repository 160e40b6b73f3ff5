// The aim preview runs on every physics step while the user drags: one Render is a full
// look-ahead of the rink (60 preview and 40 trail points from the game's settings).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "Application.h"
#include "GameTypes.h"
#include "config/AppSettings.h"
#include "config/DataLists.h"
#include "core/GameSupport.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody2D.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/SdlRenderer.h"
#include "gameplay/Attack.h"
#include "gameplay/Puck.h"
#include "gameplay/PuckTypes.h"
#include "StageVerifier.h"
#include "gameplay/TrajectoryRenderer.h"
#include "level/MovingByTrajectory.h"
#include "level/Rotation.h"

namespace {

using engine::Vec2;

engine::Node* Box(engine::Node* parent, const std::string& name, Vec2 at, Vec2 size,
                  engine::RigidBodyType type, bool body) {
  engine::Node* n = parent->CreateChild(name);
  n->SetPosition({at.x, at.y});
  if (body) {
    auto* rb = n->AddComponent<engine::RigidBody2D>();
    rb->BodyType = type;
    rb->Mass = 2;
    rb->LinearDamping = 3;
  }
  auto* box = n->AddComponent<engine::BoxCollider2D>();
  box->Size = size;
  box->Bounciness = 0.6f;
  return n;
}

engine::Node* Round(engine::Node* parent, const std::string& name, Vec2 at, float radius, bool body) {
  engine::Node* n = parent->CreateChild(name);
  n->SetPosition({at.x, at.y});
  if (body) n->AddComponent<engine::RigidBody2D>()->LinearDamping = 2;
  auto* c = n->AddComponent<engine::CircleCollider2D>();
  c->Radius = radius;
  c->Bounciness = 0.5f;
  return n;
}

// A rink like a busy stage: boards, goal posts and net, a row of pins, figures standing and on
// tracks, round obstacles, a goal-line trigger and a stop zone — about 30 bodies; with Arg 2 the
// figures and the gate move, so the look-ahead carries kinematic bodies in motion.
void BM_TrajectoryRender(benchmark::State& state) {
  engine::Logger::SetEcho(false);
  rr::RegisterGameTypes();
  rr::RegisterPuckTypes();
  engine::RegisterPhysicsTypes();
  engine::RegisterRenderTypes();
  rr::AppSettings::ResetForTests();
  engine::Resources assets(RR_ASSET_DIR);
  engine::PhysicsWorld physics;
  engine::World world(&assets);
  world.AddSystem(&physics);
  engine::PhysicsSettings layers;
  layers.Layers = {"Default", "Puck"};
  physics.SetSettings(layers);

  engine::Node* objects = world.CreateNode("Objects");
  auto* support = world.CreateNode("Support")->AddComponent<rr::GameSupport>();
  support->Objects = {objects};
  using T = engine::RigidBodyType;
  Box(objects, "Board Left", {-4.75f, 0}, {0.5f, 17}, T::Static, false);
  Box(objects, "Board Right", {4.75f, 0}, {0.5f, 17}, T::Static, false);
  Box(objects, "Board Bottom", {0, -8.25f}, {10, 0.5f}, T::Static, false);
  Box(objects, "Board Top", {0, 8.25f}, {10, 0.5f}, T::Static, false);
  Round(objects, "Post Left", {-1, 6.4f}, 0.12f, false);
  Round(objects, "Post Right", {1, 6.4f}, 0.12f, false);
  Box(objects, "Net", {0, 7.2f}, {2, 0.2f}, T::Static, false);
  engine::Node* line = Box(objects, "Goal Line", {0, 6.7f}, {1.7f, 0.05f}, T::Static, false);
  line->GetComponent<engine::BoxCollider2D>()->IsTrigger = true;
  engine::Node* zone = Box(objects, "Stop Zone", {3, -6}, {1.5f, 1.5f}, T::Static, false);
  zone->GetComponent<engine::BoxCollider2D>()->IsTrigger = true;
  for (int i = 0; i < 8; ++i)
    Box(objects, "Pin " + std::to_string(i), {-3.5f + static_cast<float>(i), 2}, {0.3f, 0.3f}, T::Dynamic, true);
  // Arg 2: the figures skate to and fro and the gate turns, as on the stages with movers.
  const bool moving = state.range(0) == 2;
  for (int i = 0; i < 6; ++i) {
    engine::Node* figure = Box(objects, "Figure " + std::to_string(i), {-3 + 1.2f * static_cast<float>(i), 4.5f},
                               {0.6f, 0.4f}, i % 2 || moving ? T::Kinematic : T::Dynamic, true);
    if (!moving) continue;
    auto* mover = figure->AddComponent<rr::MovingByTrajectory>();
    mover->Speed = 1.5f;
    mover->Cycling = true;
    mover->Trajectory = {{i % 2 ? 1.f : -1.f, 0, 0}, {i % 2 ? -1.f : 1.f, 0, 0}};
    mover->Move();
  }
  for (int i = 0; i < 6; ++i)
    Round(objects, "Obstacle " + std::to_string(i), {-3.2f + 1.3f * static_cast<float>(i), -1.5f}, 0.25f, i % 2 == 0);
  engine::Node* gate = Box(objects, "Gate", {-2.5f, -4}, {1.2f, 0.2f}, T::Kinematic, true);
  if (moving) gate->AddComponent<rr::Rotation>()->RotationSpeed = 40;
  Box(objects, "Glass", {2.5f, -3.5f}, {1.5f, 0.1f}, T::Static, false);

  engine::Node* puckNode = world.Instantiate(*assets.LoadPrefab("Prefabs/Puck"), objects);
  puckNode->SetPosition({0, -5});
  auto* puck = puckNode->GetComponent<rr::Puck>();
  rr::TrajectoryRenderer* preview = puck->Trajectory();
  engine::LineRenderer* path = puck->Line();
  // Arg 1, as in most tries: the aim starts after the joystick appears, by when resting bodies
  // sleep. Arg 0: every body still awake (a rink just knocked about), the dearer case.
  const int settle = state.range(0) ? 50 : 1;
  for (int i = 0; i < settle; ++i) world.Frame(0.02f);
  state.SetLabel(moving ? "moving figures" : state.range(0) ? "resting rink" : "every body awake");
  state.counters["bodies"] = static_cast<double>(physics.BodyCount());

  // Up and a little left: off the obstacles, into the pins and figures, off the boards.
  const engine::Vec3 from = puckNode->Position();
  const engine::Vec3 force{-90, 590, 0};
  for (auto _ : state) {
    preview->Render(path, from, force);
    benchmark::DoNotOptimize(path->Points.data());
  }
  state.counters["points"] = static_cast<double>(path->Points.size());
  state.counters["trail"] = static_cast<double>(preview->arTrailPoints.size());
  rr::AppSettings::ResetForTests();
}
BENCHMARK(BM_TrajectoryRender)->Arg(1)->Arg(0)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// The busiest shipped stage as the game plays it: cycling pins (the world runs on between
// batches of look-aheads, so they stand at new heights), a teleport pair the path runs through,
// glass panes and an iron gate, aimed along the stage's demo shot.
void BM_TrajectoryRenderBusiestStage(benchmark::State& state) {
  engine::Logger::SetEcho(false);
  const std::filesystem::path dataDir =
      std::filesystem::temp_directory_path() / ("rr-bench-preview-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dataDir);
  {
    rr::Application app({{}, dataDir});
    app.Boot();
    app.RunHeadless(0.1);
    size_t position = 0;
    if (rr::DataLists* lists = rr::DataLists::GetSettings())
      for (size_t i = 0; i < lists->AttackStages.size(); ++i)
        if (lists->AttackStages[i] && lists->AttackStages[i]->Name() == "Stage 19") position = i;
    rr::ChooseStage(app, position);
    auto* stage = dynamic_cast<rr::Attack*>(rr::Game::InstanceIfAny());
    rr::Puck* puck = stage ? stage->CurrentPuck() : nullptr;
    if (!puck) {
      state.SkipWithError("no stage 19 or no puck");
      return;
    }
    // The demo's aim, mirrored as the stage was.
    engine::Vec2 aim{std::cos(252 * engine::kDegToRad), std::sin(252 * engine::kDegToRad)};
    if (stage->IsHorizontalMovement) aim.x = -aim.x;
    if (stage->IsVerticalMovement) aim.y = -aim.y;
    puck->SetJoystickDegrees(std::atan2(aim.y, aim.x) * engine::kRadToDeg);
    app.RunHeadless(0.2);
    rr::TrajectoryRenderer* preview = puck->Trajectory();
    engine::LineRenderer* path = puck->Line();
    const engine::Vec3 from = puck->GetNode()->Position();
    const engine::Vec3 force{puck->LastVector().x, puck->LastVector().y, 0};
    int runs = 0;
    for (auto _ : state) {
      preview->Render(path, from, force);
      benchmark::DoNotOptimize(path->Points.data());
      if (++runs % 10 == 0) {
        state.PauseTiming();
        app.World().Frame(0.02f);
        state.ResumeTiming();
      }
    }
    if (auto* physics = app.World().GetSystem<engine::PhysicsWorld>())
      state.counters["bodies"] = static_cast<double>(physics->BodyCount());
    state.counters["points"] = static_cast<double>(path->Points.size());
  }
  std::filesystem::remove_all(dataDir);
}
BENCHMARK(BM_TrajectoryRenderBusiestStage)->Unit(benchmark::kMicrosecond);

}  // namespace
