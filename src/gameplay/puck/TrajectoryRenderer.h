#pragma once
// The aim preview: runs the real physics world ahead with a ghost puck that gets the same push
// the shot would give, draws the ghost's positions into the puck's line, keeps a second set of
// samples for the trail, and puts every body the look-ahead moved back as it was.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {
class LineRenderer;
class RigidBody2D;
}  // namespace engine

namespace rr {

class TrajectoryRenderer : public engine::Component {
  RR_OBJECT(TrajectoryRenderer, engine::Component)

 public:
  static void Reflect(engine::Fields<TrajectoryRenderer>& f);

  // The ghost: a body of its own, no Puck on it, a name starting with "Puck" (figures light
  // their corner markers when it touches them). Made once, inactive between runs.
  engine::Ref<engine::Node> RenderedObjectTemplate;
  // Preview points for this puck; 0 or less: the settings' length.
  int32_t PuckTrajectoryLength = 0;
  // The trail samples of the latest run (the shot hands them to its trail).
  std::vector<engine::Vec3> arTrailPoints;
  // Where the trail samples jump (a teleport carried the ghost): the sample after each jump.
  std::vector<size_t> arTrailBreaks;

  // One look-ahead from `position` with the push `force` (a force acting over the first step),
  // written into `lineRenderer`, which it enables.
  void Render(engine::LineRenderer* lineRenderer, engine::Vec3 position, engine::Vec3 force);
  // Preview points: the settings' length in a demo; otherwise this puck's own length if set,
  // shortened by the short-direction challenge.
  int32_t PuckTrajectoryLengthValue() const;

  engine::Node* RenderedObject() const { return renderedObject.Get(); }
  // Whether `node` is the ghost of a look-ahead that is running now: pieces that would carry a
  // puck (a teleport) carry it too, so the path drawn is the path taken.
  static bool IsRunningGhost(const engine::Node* node) { return node && node == runningGhost; }
  // The running ghost was carried to another place: the line breaks there instead of drawing a
  // segment across the rink.
  static void GhostJumped() { ghostJumped = true; }

  void OnDestroy() override;

 private:
  engine::Node* EnsureGhost(engine::Vec3 position);

  engine::Ref<engine::RigidBody2D> rigitBody;
  engine::Ref<engine::Node> renderedObject;
  engine::PhysicsSnapshot snapshot;  // reused run after run
  // Per thread: the stage solver runs a whole game on each.
  inline static thread_local const engine::Node* runningGhost = nullptr;
  inline static thread_local bool ghostJumped = false;
};

}  // namespace rr
