#pragma once
// Shapes for the simulation. A collider belongs to the nearest body on its node or above; with
// none it gets a static body of its own. Sizes are in the node's space: its lossy scale applies.
// Fields are set through setters, so a change marks the collider and the next step rebuilds it
// (or Refresh() at once); a step looks at no collider that nothing changed.
#include <cstdint>
#include <string>
#include <utility>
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

  bool IsTrigger() const { return isTrigger_; }
  void SetTrigger(bool trigger) { isTrigger_ = trigger; FieldsChanged(); }
  float Friction() const { return friction_; }
  void SetFriction(float friction) { friction_ = friction; FieldsChanged(); }
  // Restitution; the bouncier of two touching colliders wins.
  float Bounciness() const { return bounciness_; }
  void SetBounciness(float bounciness) { bounciness_ = bounciness; FieldsChanged(); }
  float Density() const { return density_; }
  void SetDensity(float density) { density_ = density; FieldsChanged(); }
  const std::string& Layer() const { return layer_; }
  void SetLayer(std::string layer) { layer_ = std::move(layer); FieldsChanged(); }

  // Fills `out` (reusing its storage).
  virtual void GetShape(ColliderShape& out) const = 0;
  ColliderShape Shape() const {
    ColliderShape s;
    GetShape(s);
    return s;
  }
  // Every write to a field goes through here (the setters, content, animation): the next step
  // looks at this collider again, and only then.
  void FieldsChanged();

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
  bool isTrigger_ = false;
  float friction_ = 0.4f;
  float bounciness_ = 0;
  float density_ = 1;
  std::string layer_ = "Default";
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

  Vec2 Size() const { return size_; }
  void SetSize(Vec2 size) { size_ = size; FieldsChanged(); }
  Vec2 Offset() const { return offset_; }
  void SetOffset(Vec2 offset) { offset_ = offset; FieldsChanged(); }
  float Angle() const { return angle_; }  // degrees, about the offset
  void SetAngle(float degrees) { angle_ = degrees; FieldsChanged(); }

 private:
  Vec2 size_{1, 1};
  Vec2 offset_{};
  float angle_ = 0;
};

class CircleCollider2D : public Collider2D {
  RR_OBJECT(CircleCollider2D, Collider2D)

 public:
  static void Reflect(Fields<CircleCollider2D>& f);
  void GetShape(ColliderShape& out) const override;

  float Radius() const { return radius_; }  // scaled by the larger of the node's scale axes
  void SetRadius(float radius) { radius_ = radius; FieldsChanged(); }
  Vec2 Offset() const { return offset_; }
  void SetOffset(Vec2 offset) { offset_ = offset; FieldsChanged(); }

 private:
  float radius_ = 0.5f;
  Vec2 offset_{};
};

// A path of two-sided segments (boards, glass): a puck may touch it from either side.
class EdgeCollider2D : public Collider2D {
  RR_OBJECT(EdgeCollider2D, Collider2D)

 public:
  static void Reflect(Fields<EdgeCollider2D>& f);
  void GetShape(ColliderShape& out) const override;

  const std::vector<Vec2>& Points() const { return points_; }
  void SetPoints(std::vector<Vec2> points) { points_ = std::move(points); FieldsChanged(); }
  bool Loop() const { return loop_; }
  void SetLoop(bool loop) { loop_ = loop; FieldsChanged(); }

 private:
  std::vector<Vec2> points_{{-0.5f, 0}, {0.5f, 0}};
  bool loop_ = false;
};

// A convex outline; a concave one is replaced by its hull (with a warning).
class PolygonCollider2D : public Collider2D {
  RR_OBJECT(PolygonCollider2D, Collider2D)

 public:
  static void Reflect(Fields<PolygonCollider2D>& f);
  void GetShape(ColliderShape& out) const override;

  const std::vector<Vec2>& Points() const { return points_; }
  void SetPoints(std::vector<Vec2> points) { points_ = std::move(points); FieldsChanged(); }

 private:
  std::vector<Vec2> points_{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
};

}  // namespace engine
