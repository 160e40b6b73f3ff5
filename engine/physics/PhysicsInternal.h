#pragma once
// The Box2D side of the physics components. Included by engine/physics sources only.
#include <box2d/box2d.h>

#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/RigidBody2D.h"

namespace engine::physics_detail {

inline b2Vec2 ToB2(Vec2 v) { return {v.x, v.y}; }
inline Vec2 FromB2(b2Vec2 v) { return {v.x, v.y}; }

struct ColliderLink;

// A collider's shapes in its body's frame and its material, as last built. Compared every step
// so that field or scale changes made by code rebuild the fixtures.
struct Geometry {
  ColliderShape::Kind kind = ColliderShape::Kind::Polygon;
  std::vector<Vec2> points;
  float radius = 0;
  bool loop = false;
  bool trigger = false;
  float friction = 0, bounciness = 0, density = 0;
  std::string layer;
  bool operator==(const Geometry&) const = default;
};

// One Box2D body: a RigidBody2D's, or a collider's own static one (owner null).
struct BodyRecord {
  b2Body* body = nullptr;
  Node* node = nullptr;
  RigidBody2D* owner = nullptr;
  std::vector<ColliderLink*> colliders;
  // The node's world pose as the last step left it: anything else means code moved it.
  Vec2 syncedPosition;
  float syncedRotation = 0;
  bool fresh = true;  // not stepped yet: starts wherever its node is by then
  // A kinematic body pushed towards its node this step, and where it must end up.
  bool pushed = false;
  b2Vec2 targetPosition{0, 0};
  float targetAngle = 0;
  b2Vec2 positionAtSync{0, 0};
  float angleAtSync = 0;
  float appliedMass = -1;
};

struct ColliderLink {
  Collider2D* collider = nullptr;
  BodyRecord* record = nullptr;
  BodyRecord* own = nullptr;  // its own static body when no body component is above it
  std::vector<b2Fixture*> fixtures;
  Geometry built;
  int layer = 0;
};

inline void MarkSynced(BodyRecord* r) {
  r->syncedPosition = r->node->Position().XY();
  r->syncedRotation = r->node->Rotation();
}

// Moves a node to a world position keeping its local z untouched.
inline void SetNodeWorldXY(Node* node, Vec2 p) {
  Vec2 local = node->Parent() ? node->Parent()->InverseTransformPoint(p) : p;
  node->SetLocalPosition({local.x, local.y, node->LocalPosition().z});
}

}  // namespace engine::physics_detail
