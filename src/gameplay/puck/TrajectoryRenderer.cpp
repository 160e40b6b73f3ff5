/*
 * Predicts a shot by running the live physics world ahead with a hidden ghost body and recording
 * where it goes. Render captures the world's state, pushes the ghost, samples its position after
 * each step into the line and the trail buffer, then restores the state and parks the ghost.
 * EnsureGhost makes the ghost when needed and caches it with its body for later runs. During the
 * steps a per-thread pointer marks the running ghost, so other pieces can recognise it and report
 * jumps, which end up as breaks at sample indices.
 */
#include "gameplay/puck/TrajectoryRenderer.h"

#include <algorithm>

#include "config/AppSettings.h"
#include "core/GameSupport.h"
#include "core/StageHost.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/RigidBody2D.h"
#include "engine/render/LineRenderer.h"

namespace rr {

namespace {

const AppSettings& PreviewSettings() {
  if (const AppSettings* s = AppSettings::GetSettings()) return *s;
  static const AppSettings defaults;
  return defaults;
}

}  // namespace

void TrajectoryRenderer::Reflect(engine::Fields<TrajectoryRenderer>& f) {
  f.Field("RenderedObjectTemplate", &TrajectoryRenderer::RenderedObjectTemplate)
      .Field("PuckTrajectoryLength", &TrajectoryRenderer::PuckTrajectoryLength).Range(0, 1000);
}

int32_t TrajectoryRenderer::PuckTrajectoryLengthValue() const {
  const int32_t fromSettings = PreviewSettings().PuckTrajectoryLength;
  const StageHost* gm = StageHost::Find();
  if (gm && gm->PlaysDemo()) return fromSettings;
  const int32_t length = PuckTrajectoryLength > 0 ? PuckTrajectoryLength : fromSettings;
  // The cast below drops the fraction: a length of 25 under the challenge gives 17.5 and so 17
  // points.
  const float coef = gm && gm->CurrentChallenge() == Challenge::ShortPuckDirection ? 0.7f : 1.f;
  return static_cast<int32_t>(static_cast<float>(length) * coef);
}

engine::Node* TrajectoryRenderer::EnsureGhost(engine::Vec3 position) {
  engine::World* world = GetWorld();
  engine::Node* ghost = renderedObject.Get();
  if (!ghost) {
    engine::Node* parent = GameSupport::Find(GameSupport::OBJECT_OBJECTS);
    if (!parent) parent = GetNode()->Parent();
    ghost = world->Instantiate(*RenderedObjectTemplate, parent);
    ghost->SetActive(false);
    ghost->SetPosition(position);
    ghost->SetRotation(0);
    renderedObject = ghost;
    // The cached body belonged to an earlier ghost. Clearing it makes the block below look up the
    // new one and set up its ignored collisions.
    rigitBody.Reset();
  }
  if (!rigitBody) {
    rigitBody = ghost->GetComponent<engine::RigidBody2D>();
    if (!rigitBody) {
      // A template without a rigid body cannot be simulated, so the copy is removed and the caller
      // gets null and draws nothing.
      world->Destroy(ghost);
      renderedObject.Reset();
      return nullptr;
    }
    // The ghost starts where the puck sits: the two must not push each other apart.
    if (auto* physics = world->GetSystem<engine::PhysicsWorld>())
      for (engine::Collider2D* mine : GetNode()->GetComponentsInChildren<engine::Collider2D>())
        for (engine::Collider2D* its : ghost->GetComponentsInChildren<engine::Collider2D>(true))
          physics->IgnoreCollision(mine, its);
  }
  return ghost;
}

void TrajectoryRenderer::Render(engine::LineRenderer* lineRenderer, engine::Vec3 position, engine::Vec3 force) {
  if (!RenderedObjectTemplate || !lineRenderer) return;
  engine::World* world = GetWorld();
  auto* physics = world ? world->GetSystem<engine::PhysicsWorld>() : nullptr;
  if (!physics) return;
  engine::Node* ghost = EnsureGhost(position);
  if (!ghost) return;
  engine::RigidBody2D* body = rigitBody.Get();

  // Taken before the ghost joins, so putting the world back leaves the ghost to us.
  physics->CaptureState(snapshot);

  ghost->SetPosition(position);
  ghost->SetActive(true);
  body->AddForce(force.XY());

  const AppSettings& settings = PreviewSettings();
  // At least one sample each, because element 0 of both buffers is written before the loop.
  const size_t n = static_cast<size_t>(std::max(1, PuckTrajectoryLengthValue()));
  const size_t t = static_cast<size_t>(std::max(1, settings.PuckTrailLength));
  const float dt = settings.PuckTrajectorySimulateTimeout;
  std::vector<engine::Vec2>& points = lineRenderer->Points;
  points.resize(n);
  points[0] = position.XY();
  arTrailPoints.resize(t);
  arTrailPoints[0] = position;
  lineRenderer->Breaks.clear();
  arTrailBreaks.clear();
  runningGhost = ghost;
  ghostJumped = false;
  // Sample 0 is the start, so the longer buffer sets the number of steps. With n = 5 and t = 3
  // there are four steps, and the trail takes only samples 1 and 2.
  for (size_t i = 1, steps = std::max(n, t); i < steps; ++i) {
    physics->Simulate(dt);
    const engine::Vec3 at = ghost->Position();
    if (i < n) points[i] = at.XY();
    if (i < t) arTrailPoints[i] = at;
    if (ghostJumped) {
      if (i < n) lineRenderer->Breaks.push_back(i);
      if (i < t) arTrailBreaks.push_back(i);
      ghostJumped = false;
    }
  }
  runningGhost = nullptr;
  lineRenderer->SetEnabled(true);

  physics->RestoreState(snapshot);
  // A trigger reaction during the run may have taken the ghost away.
  if (!renderedObject || !rigitBody) return;
  // The ghost is not in the snapshot, so its motion is cleared by hand; leftover speed would add
  // to the next run's push.
  body->SetVelocity({});
  body->SetAngularVelocity(0);
  ghost->SetPosition(position);
  ghost->SetRotation(0);
  ghost->SetActive(false);
}

void TrajectoryRenderer::OnDestroy() {
  // The ghost hangs under another node, so it would not go away together with this one.
  if (engine::Node* ghost = renderedObject.Get())
    if (engine::World* world = GetWorld()) world->Destroy(ghost);
  renderedObject.Reset();
}

}  // namespace rr
