// The aim preview runs on every physics step while the user drags: one Render is a full
// look-ahead of the rink (60 preview and 40 trail points from the game's settings), set beside
// the same steps of bare Box2D.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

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
#include "gameplay/stage/Attack.h"
#include "gameplay/puck/Puck.h"
#include "gameplay/puck/PuckTypes.h"
#include "StageVerifier.h"
#include "gameplay/puck/TrajectoryRenderer.h"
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
    rb->SetBodyType(type);
    rb->SetMass(2);
    rb->SetLinearDamping(3);
  }
  auto* box = n->AddComponent<engine::BoxCollider2D>();
  box->SetSize(size);
  box->SetBounciness(0.6f);
  return n;
}

engine::Node* Round(engine::Node* parent, const std::string& name, Vec2 at, float radius, bool body) {
  engine::Node* n = parent->CreateChild(name);
  n->SetPosition({at.x, at.y});
  if (body) n->AddComponent<engine::RigidBody2D>()->SetLinearDamping(2);
  auto* c = n->AddComponent<engine::CircleCollider2D>();
  c->SetRadius(radius);
  c->SetBounciness(0.5f);
  return n;
}

// A Box2D world copied body by body and fixture by fixture from the engine's, with nothing of
// the engine around it: the floor the look-ahead stands on. The ghost and the puck share a
// negative group, as the engine ignores that pair; the rinks here use no other filtering.
class BareCopy {
 public:
  BareCopy(const b2World& from, const b2Body* ghost, const b2Body* puck) {
    std::vector<const b2Body*> order;
    for (const b2Body* b = from.GetBodyList(); b; b = b->GetNext()) order.push_back(b);
    std::reverse(order.begin(), order.end());  // the list holds the newest first
    for (const b2Body* b : order) {
      Body body;
      body.ghost = b == ghost;
      b2BodyDef& d = body.def;
      d.type = b->GetType();
      d.position = b->GetPosition();
      d.angle = b->GetAngle();
      // A kinematic body in a look-ahead moves by its drive alone (the rinks here give none): the
      // push that took a figure to its node does not carry on.
      d.linearVelocity = d.type == b2_kinematicBody ? b2Vec2(0, 0) : b->GetLinearVelocity();
      d.angularVelocity = d.type == b2_kinematicBody ? 0 : b->GetAngularVelocity();
      d.linearDamping = b->GetLinearDamping();
      d.angularDamping = b->GetAngularDamping();
      d.allowSleep = b->IsSleepingAllowed();
      d.awake = b->IsAwake();
      d.fixedRotation = b->IsFixedRotation();
      d.bullet = b->IsBullet();
      d.gravityScale = b->GetGravityScale();
      b->GetMassData(&body.mass);
      std::vector<const b2Fixture*> fixtures;
      for (const b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) fixtures.push_back(f);
      std::reverse(fixtures.begin(), fixtures.end());
      for (const b2Fixture* f : fixtures) {
        Fixture fx;
        fx.shape = CopyShape(*f->GetShape());
        if (!fx.shape) continue;
        fx.def.friction = f->GetFriction();
        fx.def.restitution = f->GetRestitution();
        fx.def.restitutionThreshold = f->GetRestitutionThreshold();
        fx.def.density = f->GetDensity();
        fx.def.isSensor = f->IsSensor();
        fx.def.filter = f->GetFilterData();
        if (b == ghost || b == puck) fx.def.filter.groupIndex = -1;
        body.fixtures.push_back(std::move(fx));
      }
      bodies_.push_back(std::move(body));
    }
  }

  // The copy, every body put back as it was copied (its contacts kept, as the engine keeps its
  // own across looks ahead); returns the ghost's body.
  b2Body* Reset() {
    if (!world_) Make();
    b2Body* ghost = nullptr;
    for (size_t i = 0; i < bodies_.size(); ++i) {
      const b2BodyDef& d = bodies_[i].def;
      b2Body* b = made_[i];
      b->SetTransform(d.position, d.angle);
      b->SetAwake(d.awake);
      if (d.awake) {
        b->SetLinearVelocity(d.linearVelocity);
        b->SetAngularVelocity(d.angularVelocity);
      }
      if (bodies_[i].ghost) ghost = b;
    }
    return ghost;
  }
  b2World& World() { return *world_; }

 private:
  struct Fixture {
    std::unique_ptr<b2Shape> shape;
    b2FixtureDef def;
  };
  struct Body {
    b2BodyDef def;
    b2MassData mass{};
    std::vector<Fixture> fixtures;
    bool ghost = false;
  };
  void Make() {
    world_ = std::make_unique<b2World>(b2Vec2(0, 0));
    for (Body& body : bodies_) {
      b2Body* b = world_->CreateBody(&body.def);
      for (Fixture& f : body.fixtures) {
        f.def.shape = f.shape.get();
        b->CreateFixture(&f.def);
      }
      if (body.def.type == b2_dynamicBody) b->SetMassData(&body.mass);
      made_.push_back(b);
    }
  }
  static std::unique_ptr<b2Shape> CopyShape(const b2Shape& s) {
    switch (s.GetType()) {
      case b2Shape::e_circle: return std::make_unique<b2CircleShape>(static_cast<const b2CircleShape&>(s));
      case b2Shape::e_polygon: return std::make_unique<b2PolygonShape>(static_cast<const b2PolygonShape&>(s));
      case b2Shape::e_edge: return std::make_unique<b2EdgeShape>(static_cast<const b2EdgeShape&>(s));
      default: return nullptr;  // the engine makes no chains
    }
  }
  std::vector<Body> bodies_;
  std::unique_ptr<b2World> world_;
  std::vector<b2Body*> made_;
};

// The benchmark rink, like a busy stage: boards, goal posts and net, a row of pins, figures
// standing and on tracks, round obstacles, a goal-line trigger and a stop zone — about 30 bodies;
// with the figures moving, the look-ahead carries kinematic bodies in motion.
void BuildBusyRink(engine::Node* objects, bool moving) {
  using T = engine::RigidBodyType;
  Round(objects, "Post Left", {-1, 6.4f}, 0.12f, false);
  Round(objects, "Post Right", {1, 6.4f}, 0.12f, false);
  Box(objects, "Net", {0, 7.2f}, {2, 0.2f}, T::Static, false);
  engine::Node* line = Box(objects, "Goal Line", {0, 6.7f}, {1.7f, 0.05f}, T::Static, false);
  line->GetComponent<engine::BoxCollider2D>()->SetTrigger(true);
  engine::Node* zone = Box(objects, "Stop Zone", {3, -6}, {1.5f, 1.5f}, T::Static, false);
  zone->GetComponent<engine::BoxCollider2D>()->SetTrigger(true);
  for (int i = 0; i < 8; ++i)
    Box(objects, "Pin " + std::to_string(i), {-3.5f + static_cast<float>(i), 2}, {0.3f, 0.3f}, T::Dynamic, true);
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
}

// A hundred dynamic pins in a loose grid above the puck, the shot into the thick of them.
void BuildCrowdedRink(engine::Node* objects) {
  for (int i = 0; i < 100; ++i) {
    const Vec2 at{-4 + 0.85f * static_cast<float>(i % 10), -2.5f + 0.9f * static_cast<float>(i / 10)};
    if (i % 2) Box(objects, "Pin " + std::to_string(i), at, {0.3f, 0.3f}, engine::RigidBodyType::Dynamic, true);
    else Round(objects, "Pin " + std::to_string(i), at, 0.18f, true);
  }
}

enum RinkKind { kBusyRink = 0, kCrowdedRink = 1 };
enum Settle { kAwake = 0, kResting = 1, kMoving = 2 };

// One Render of the aim preview against the same number of bare Box2D steps from a copy of the
// world as the preview starts from. Arg 0: the rink; Arg 1: resting (the aim starts after the
// joystick appears, by when resting bodies sleep, as in most tries), awake (a rink just knocked
// about, the dearer case) or moving figures. The time shown is Render's; "ratio" is Render's
// time over the bare steps'.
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
  const auto rink = static_cast<RinkKind>(state.range(0));
  const auto settle = static_cast<Settle>(state.range(1));
  if (rink == kBusyRink) BuildBusyRink(objects, settle == kMoving);
  else BuildCrowdedRink(objects);

  engine::Node* puckNode = world.Instantiate(*assets.LoadPrefab("Prefabs/Puck"), objects);
  puckNode->SetPosition({0, -5});
  auto* puck = puckNode->GetComponent<rr::Puck>();
  rr::TrajectoryRenderer* preview = puck->Trajectory();
  engine::LineRenderer* path = puck->Line();
  const int frames = settle == kAwake ? 1 : 50;
  for (int i = 0; i < frames; ++i) world.Frame(0.02f);
  static const char* const kRinks[] = {"bench rink", "100 bodies"};
  static const char* const kSettles[] = {"every body awake", "resting", "moving figures"};
  state.SetLabel(std::string(kRinks[rink]) + ", " + kSettles[settle]);
  state.counters["bodies"] = static_cast<double>(physics.BodyCount());

  // Up and a little left: off the obstacles, into the pins and figures, off the boards.
  const engine::Vec3 from = puckNode->Position();
  const engine::Vec3 force{-90, 590, 0};
  preview->Render(path, from, force);  // makes the ghost

  // The world as a Render starts from it: the ghost in, at the puck, about to be pushed.
  engine::Node* ghostNode = preview->RenderedObject();
  auto* ghostBody = ghostNode->GetComponent<engine::RigidBody2D>();
  ghostNode->SetPosition(from);
  ghostNode->SetActive(true);
  BareCopy bare(physics.Native(), physics.NativeBody(ghostBody),
                physics.NativeBody(puckNode->GetComponent<engine::RigidBody2D>()));
  ghostNode->SetActive(false);
  const rr::AppSettings defaults;
  const rr::AppSettings& settings = rr::AppSettings::GetSettings() ? *rr::AppSettings::GetSettings() : defaults;
  const int steps = std::max({1, preview->PuckTrajectoryLengthValue(), settings.PuckTrailLength}) - 1;
  const float dt = settings.PuckTrajectorySimulateTimeout;

  // Thread CPU time: other work on the machine shows in neither side.
  auto now = [] {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
  };
  double renderTime = 0, bareTime = 0;
  for (auto _ : state) {
    const double t0 = now();
    preview->Render(path, from, force);
    const double t1 = now();
    benchmark::DoNotOptimize(path->Points.data());
    b2Body* ghost = bare.Reset();
    const double t2 = now();
    ghost->ApplyForceToCenter(b2Vec2(force.x, force.y), true);
    for (int i = 0; i < steps; ++i) {
      bare.World().Step(dt, 8, 3);
      b2Vec2 at = ghost->GetPosition();
      benchmark::DoNotOptimize(at);
    }
    const double t3 = now();
    renderTime += t1 - t0;
    bareTime += t3 - t2;
    state.SetIterationTime(t1 - t0);
  }
  if (bareTime > 0) state.counters["ratio"] = renderTime / bareTime;
  state.counters["points"] = static_cast<double>(path->Points.size());
  state.counters["trail"] = static_cast<double>(preview->arTrailPoints.size());
  rr::AppSettings::ResetForTests();
}
BENCHMARK(BM_TrajectoryRender)
    ->ArgNames({"rink", "settle"})
    ->Args({kBusyRink, kResting})
    ->Args({kBusyRink, kAwake})
    ->Args({kBusyRink, kMoving})
    ->Args({kCrowdedRink, kResting})
    ->Args({kCrowdedRink, kAwake})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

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
