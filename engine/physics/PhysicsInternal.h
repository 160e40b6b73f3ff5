#pragma once
// The Box2D side of the physics components. Included by engine/physics sources only.
#include <box2d/box2d.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/RigidBody2D.h"

namespace engine::physics_detail {

inline b2Vec2 ToB2(Vec2 v) { return {v.x, v.y}; }
inline Vec2 FromB2(b2Vec2 v) { return {v.x, v.y}; }

struct ColliderLink;

// The local pose of every node from one node up to its root, as a step last saw it. A node's
// world pose and lossy scale follow from these alone, so while the chain is unchanged nothing
// has moved the node and its world pose needs no working out; the check costs no trigonometry.
// From `scaleOnlyFrom` up only the scales count (a shape in its body's frame moves with the
// body, so only the body's scale changes it).
class PoseChain {
 public:
  bool Same(const Node* node, const Node* scaleOnlyFrom = nullptr) const {
    if (!valid_) return false;
    size_t i = 0;
    bool scaleOnly = false;
    for (const Node* n = node; n; n = n->Parent(), ++i) {
      scaleOnly = scaleOnly || n == scaleOnlyFrom;
      if (i >= links_.size() || !links_[i].Matches(n, scaleOnly)) return false;
    }
    return i == links_.size();
  }
  // Only the nodes below `stop` (which must follow them in the chain): for a collider whose
  // body's chain is known unchanged, from the body's node up nothing needs comparing again.
  bool SameBelow(const Node* node, const Node* stop) const {
    if (!valid_) return false;
    size_t i = 0;
    for (const Node* n = node; n != stop; n = n->Parent(), ++i)
      if (!n || i >= links_.size() || !links_[i].Matches(n, false)) return false;
    return i < links_.size() && links_[i].node == stop;
  }
  void Take(const Node* node) {
    links_.clear();
    for (const Node* n = node; n; n = n->Parent())
      links_.push_back({n, n->LocalPosition(), n->LocalRotation(), n->LocalScale()});
    valid_ = true;
    ++generation_;
  }
  void Forget() {
    valid_ = false;
    ++generation_;
  }
  // Counts every Take and Forget: tells whether someone checked against this very chain.
  uint32_t Generation() const { return generation_; }

 private:
  struct Link {
    const Node* node;
    Vec3 position;
    float rotation;
    Vec3 scale;
    bool Matches(const Node* n, bool scaleOnly) const {
      return node == n && scale == n->LocalScale() &&
             (scaleOnly || (position == n->LocalPosition() && rotation == n->LocalRotation()));
    }
  };
  std::vector<Link> links_;
  bool valid_ = false;
  uint32_t generation_ = 0;
};

// What a collider's geometry is made from: its own fields and its node's pose chain up to its
// body's node. While these are unchanged the built fixtures stand, without building the
// geometry to compare.
struct ColliderInputs {
  ColliderShape shape;
  bool trigger = false;
  float friction = 0, bounciness = 0, density = 0;
  std::string layer;
  PoseChain pose;
  uint32_t bodyGeneration = 0;  // the body's chain generation `pose` was last checked against in full
};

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
  PoseChain syncedPose;  // the chain that gave syncedPosition and syncedRotation
  bool untouched = false;  // this step's sync found the chain as syncedPose holds it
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
  ColliderInputs inputs;  // as they were when `built` was last checked
  int layer = 0;
};

inline void MarkSynced(BodyRecord* r) {
  r->syncedPosition = r->node->Position().XY();
  r->syncedRotation = r->node->Rotation();
  r->syncedPose.Take(r->node);
}

// Moves a node to a world position keeping its local z untouched.
inline void SetNodeWorldXY(Node* node, Vec2 p) {
  Vec2 local = node->Parent() ? node->Parent()->InverseTransformPoint(p) : p;
  node->SetLocalPosition({local.x, local.y, node->LocalPosition().z});
}

}  // namespace engine::physics_detail
