#pragma once
// Shapes for the simulation. A collider belongs to the nearest body on its node or above; with
// none it gets a static body of its own. Sizes are in the node's space: its lossy scale applies.
// Field changes made by code are picked up at the next step (or at once with Refresh()).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class PhysicsWorld;
class RigidBody2D;
namespace physics_detail {
struct ColliderLink;
}

// A collider's outline in its node's local space, before scale.
struct ColliderShape {
  enum class Kind { Circle, Polygon, Edges };
  Kind kind = Kind::Polygon;
  std::vector<Vec2> points;  // circle: the centre; polygon: the outline; edges: the path
  float radius = 0;          // circle only
  bool loop = false;         // edges only: closes the path
  bool operator==(const ColliderShape&) const = default;
};

class Collider2D : public Component {
  RR_OBJECT(Collider2D, Component)

 public:
  static void Reflect(Fields<Collider2D>& f);
  Collider2D();
  ~Collider2D() override;

  bool IsTrigger = false;
  float Friction = 0.4f;
  float Bounciness = 0;  // restitution; the bouncier of two touching colliders wins
  float Density = 1;
  std::string Layer = "Default";

  // Fills `out` (reusing its storage: the step asks every collider every step).
  virtual void GetShape(ColliderShape& out) const = 0;
  ColliderShape Shape() const {
    ColliderShape s;
    GetShape(s);
    return s;
  }

  // The body component it moves with; null when it sits on a static body of its own.
  RigidBody2D* AttachedBody() const;
  bool InSimulation() const { return link_ != nullptr; }
  // Rebuilds the shapes now instead of at the next step.
  void Refresh();
  uint64_t PhysicsId() const { return id_; }

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class PhysicsWorld;
  PhysicsWorld* physics_ = nullptr;
  physics_detail::ColliderLink* link_ = nullptr;
  bool live_ = false;
  uint64_t id_;
};

class BoxCollider2D : public Collider2D {
  RR_OBJECT(BoxCollider2D, Collider2D)

 public:
  static void Reflect(Fields<BoxCollider2D>& f);
  void GetShape(ColliderShape& out) const override;

  Vec2 Size{1, 1};
  Vec2 Offset{};
  float Angle = 0;  // degrees, about the offset
};

class CircleCollider2D : public Collider2D {
  RR_OBJECT(CircleCollider2D, Collider2D)

 public:
  static void Reflect(Fields<CircleCollider2D>& f);
  void GetShape(ColliderShape& out) const override;

  float Radius = 0.5f;  // scaled by the larger of the node's scale axes
  Vec2 Offset{};
};

// A path of two-sided segments (boards, glass): a puck may touch it from either side.
class EdgeCollider2D : public Collider2D {
  RR_OBJECT(EdgeCollider2D, Collider2D)

 public:
  static void Reflect(Fields<EdgeCollider2D>& f);
  void GetShape(ColliderShape& out) const override;

  std::vector<Vec2> Points{{-0.5f, 0}, {0.5f, 0}};
  bool Loop = false;
};

// A convex outline; a concave one is replaced by its hull (with a warning).
class PolygonCollider2D : public Collider2D {
  RR_OBJECT(PolygonCollider2D, Collider2D)

 public:
  static void Reflect(Fields<PolygonCollider2D>& f);
  void GetShape(ColliderShape& out) const override;

  std::vector<Vec2> Points{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
};

}  // namespace engine
