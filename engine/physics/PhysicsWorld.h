#pragma once
// The rink's simulation: a zero-gravity Box2D world joined to the scene nodes.
//
// One step (a fixed step, or Simulate for the trajectory preview):
//   1. sync: nodes moved by code since the last step are pushed into their bodies (kinematic:
//      the velocity that reaches the node's pose in this step; static and dynamic: teleported,
//      a dynamic body keeping its velocity); collider field changes are applied;
//   2. the Box2D step;
//   3. dynamic bodies write their pose to their nodes;
//   4. the contacts found are delivered (trigger enter/exit, collision enter) to the
//      components of each collider's node and of its body's node, on both sides.
//
// The game adds it with world.AddSystem(&physics). It must outlive the World's nodes or be
// removed from the World before it is destroyed.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"

class b2World;
class b2Body;

namespace engine {

class Collider2D;
class RigidBody2D;
class PhysicsSettings;
namespace physics_detail {
struct ColliderLink;
}

struct RaycastHit {
  Collider2D* collider = nullptr;
  Vec2 point;
  Vec2 normal;
  float fraction = 0;  // along the ray, 0 at `from`, 1 at `to`
};

// One body's state, bit for bit, so a preview can put it back.
struct BodyState {
  Ref<RigidBody2D> body;
  Vec2 position;
  float angleRadians = 0;
  Vec2 velocity;
  float angularVelocityRadians = 0;
  bool awake = true;
  Vec2 pendingForce;
  // The node's pose, and the pose the last step saw: a move made by code just before the
  // snapshot stays pending after a restore.
  Vec3 nodePosition;
  float nodeRotation = 0;
  Vec2 syncedPosition;
  float syncedRotation = 0;
  bool fresh = false;
};

struct PhysicsSnapshot {
  std::vector<BodyState> bodies;  // every dynamic and kinematic body
};

class PhysicsWorld final : public WorldSystem {
 public:
  static constexpr int kMaxLayers = 32;
  static constexpr uint32_t kAllLayers = 0xFFFFFFFFu;

  PhysicsWorld();
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  void FixedStep(World& world, float dt) override;
  // A step of the whole world outside the frame loop (the trajectory preview): the same sync,
  // step, write-back and contact delivery as a fixed step.
  void Simulate(float dt);

  // --- layers ---
  void SetSettings(const PhysicsSettings& settings);
  const std::vector<std::string>& LayerNames() const;
  int LayerIndex(std::string_view name) const;  // -1 when unknown
  bool LayersCollide(std::string_view a, std::string_view b) const;
  // A mask of the named layers for the queries (unknown names are left out).
  uint32_t LayerMask(std::initializer_list<std::string_view> names) const;
  // Switches collisions between two colliders off (or back on), whatever their layers.
  void IgnoreCollision(Collider2D* a, Collider2D* b, bool ignore = true);
  bool IsCollisionIgnored(const Collider2D* a, const Collider2D* b) const;

  // --- queries (triggers included) ---
  std::vector<Collider2D*> OverlapPoint(Vec2 point, uint32_t layerMask = kAllLayers) const;
  // Every collider the segment crosses, nearest first.
  std::vector<RaycastHit> Raycast(Vec2 from, Vec2 to, uint32_t layerMask = kAllLayers) const;

  // --- preview support ---
  PhysicsSnapshot CaptureState() const;
  // The same into a snapshot kept from an earlier capture (the preview's, every look-ahead).
  void CaptureState(PhysicsSnapshot& into) const;
  void RestoreState(const PhysicsSnapshot& snapshot);

  size_t BodyCount() const;  // Box2D bodies, own static bodies of colliders included
  // The Box2D world and a body component's Box2D body (null out of the simulation), for
  // benchmarks that set bare Box2D beside the engine; never to be changed through.
  const b2World& Native() const;
  const b2Body* NativeBody(const RigidBody2D* body) const;

 private:
  friend class RigidBody2D;
  friend class Collider2D;
  struct Impl;

  void Step(World* world, float dt);
  // The components join and leave through these.
  void AddBody(RigidBody2D* body);
  void RemoveBody(RigidBody2D* body);
  void AddCollider(Collider2D* collider);
  void RemoveCollider(Collider2D* collider);
  void RefreshCollider(Collider2D* collider);
  void ForgetCollider(Collider2D* collider);  // destroyed: drop its ignored pairs
  void ColliderChanged(physics_detail::ColliderLink* link);
  void BodyMarked();  // a body's record has something for the next step
  void WriteState(RigidBody2D* body, const BodyState& state);
  BodyState ReadState(const RigidBody2D* body) const;
  void ReadState(const RigidBody2D* body, BodyState& into) const;

  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
