/*
 * Connects colliders to the physics world and describes their outlines to it. Enabling registers a
 * collider with the world's PhysicsWorld, disabling takes it out, and field changes are passed on
 * while it is linked. The box, circle, edge and polygon types differ in their fields and in
 * GetShape, which fills in the kind, points, radius and loop flag, so a shape object can be reused
 * between calls.
 */
#include "engine/physics/Collider2D.h"

#include <atomic>

#include "engine/core/FieldCodec.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

// Box2D asserts on non-finite and overflowing values: anything past these is a content mistake.
constexpr Limits kMaterial{0, 100};
constexpr Limits kAmount{0, 1e6};
constexpr Limits kLength{0, 1e4};
constexpr Limits kPlace{-1e5, 1e5};
constexpr Limits kAngle{-1e6, 1e6};

namespace {
// Atomic because worlds on several threads draw ids from this one counter.
std::atomic<uint64_t> g_nextColliderId{1};
}

void Collider2D::Reflect(Fields<Collider2D>& f) {
  f.Field("IsTrigger", &Collider2D::isTrigger_)
      .Field("Friction", &Collider2D::friction_).Range(kMaterial)
      .Field("Bounciness", &Collider2D::bounciness_).Range(kMaterial)
      .Field("Density", &Collider2D::density_).Range(kAmount)
      .Field("Layer", &Collider2D::layer_);
}

// Ids are never reused, so an ignored pair cannot outlive its colliders into new ones.
Collider2D::Collider2D() : id_(g_nextColliderId++) {}

Collider2D::~Collider2D() {
  // Covers a collider freed while still registered; after OnDisable physics_ is null and nothing
  // happens here.
  if (physics_ && link_) physics_->RemoveCollider(this);
}

void Collider2D::OnEnable() {
  // Set even when the world has no PhysicsWorld to register with.
  live_ = true;
  World* w = GetWorld();
  if (auto* physics = w ? w->GetSystem<PhysicsWorld>() : nullptr) physics->AddCollider(this);
}

void Collider2D::OnDisable() {
  live_ = false;
  if (physics_) physics_->RemoveCollider(this);
  physics_ = nullptr;
}

void Collider2D::OnDestroy() {
  World* w = GetWorld();
  // Looked up through the world because OnDisable, which runs first, has already cleared physics_.
  if (auto* physics = w ? w->GetSystem<PhysicsWorld>() : nullptr) physics->ForgetCollider(this);
}

void Collider2D::FieldsChanged() {
  if (physics_ && link_) physics_->ColliderChanged(link_);
}

// Null while the collider has no link or its link has no record.
RigidBody2D* Collider2D::AttachedBody() const { return link_ && link_->record ? link_->record->owner : nullptr; }

void Collider2D::Refresh() {
  if (physics_) physics_->RefreshCollider(this);
}

void BoxCollider2D::Reflect(Fields<BoxCollider2D>& f) {
  f.Field("Size", &BoxCollider2D::size_).Range(kLength)
      .Field("Offset", &BoxCollider2D::offset_).Range(kPlace)
      .Field("Angle", &BoxCollider2D::angle_).Range(kAngle);
}

// Corners go counter-clockwise from the lower left, turned about the box's own centre before the
// offset is added. Size (2, 4) with offset (1, 0) and no angle gives (0, -2), (2, -2), (2, 2), (0,
// 2).
void BoxCollider2D::GetShape(ColliderShape& s) const {
  s.kind = ColliderShape::Kind::Polygon;
  s.loop = false;
  s.radius = 0;
  s.points.clear();
  Vec2 h = size_ * 0.5f;
  for (Vec2 corner : {Vec2{-h.x, -h.y}, Vec2{h.x, -h.y}, Vec2{h.x, h.y}, Vec2{-h.x, h.y}})
    s.points.push_back(angle_ == 0 ? corner + offset_ : Rotate(corner, angle_) + offset_);
}

void CircleCollider2D::Reflect(Fields<CircleCollider2D>& f) {
  f.Field("Radius", &CircleCollider2D::radius_).Range(kLength).Field("Offset", &CircleCollider2D::offset_).Range(kPlace);
}

void CircleCollider2D::GetShape(ColliderShape& s) const {
  s.kind = ColliderShape::Kind::Circle;
  s.loop = false;
  // The single point is the circle's centre.
  s.points.assign(1, offset_);
  s.radius = radius_;
}

void EdgeCollider2D::Reflect(Fields<EdgeCollider2D>& f) {
  f.Field("Points", &EdgeCollider2D::points_).Range(kPlace).Field("Loop", &EdgeCollider2D::loop_);
}

void EdgeCollider2D::GetShape(ColliderShape& s) const {
  s.kind = ColliderShape::Kind::Edges;
  s.points.assign(points_.begin(), points_.end());
  s.radius = 0;
  // Edges are the one kind here that can be closed by a flag; the others set loop to false.
  s.loop = loop_;
}

void PolygonCollider2D::Reflect(Fields<PolygonCollider2D>& f) { f.Field("Points", &PolygonCollider2D::points_).Range(kPlace); }

void PolygonCollider2D::GetShape(ColliderShape& s) const {
  s.kind = ColliderShape::Kind::Polygon;
  s.points.assign(points_.begin(), points_.end());
  s.radius = 0;
  s.loop = false;
}

}  // namespace engine
