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

// The nodes from one node up to its root, each with the pose count (Node::PoseVersion) it had
// when a step last looked. While every count stands, nothing has moved, turned, scaled or
// re-parented any of them, so the world pose worked out then still holds.
class PoseChain {
 public:
  bool Same(const Node* node) const {
    if (!valid_) return false;
    size_t i = 0;
    for (const Node* n = node; n; n = n->Parent(), ++i)
      if (i >= links_.size() || !links_[i].Matches(n)) return false;
    return i == links_.size();
  }
  // The nodes above the first: whether the first node's parents stand as they were.
  bool SameAbove(const Node* node) const {
    if (!valid_ || links_.empty() || links_[0].node != node) return false;
    size_t i = 1;
    for (const Node* n = node->Parent(); n; n = n->Parent(), ++i)
      if (i >= links_.size() || !links_[i].Matches(n)) return false;
    return i == links_.size();
  }
  // Only the nodes below `stop`, which must follow them in the chain.
  bool SameBelow(const Node* node, const Node* stop) const {
    if (!valid_) return false;
    size_t i = 0;
    for (const Node* n = node; n != stop; n = n->Parent(), ++i)
      if (!n || i >= links_.size() || !links_[i].Matches(n)) return false;
    return i < links_.size() && links_[i].node == stop;
  }
  void Take(const Node* node) {
    links_.clear();
    for (const Node* n = node; n; n = n->Parent()) links_.push_back({n, n->PoseVersion()});
    valid_ = true;
  }
  // The first node alone was written since the chain was taken: its parents stand as taken.
  void TakeFirst(const Node* node) {
    if (!valid_ || links_.empty() || links_[0].node != node) return Take(node);
    links_[0].version = node->PoseVersion();
  }
  void Forget() { valid_ = false; }

 private:
  struct Link {
    const Node* node;
    uint32_t version;
    bool Matches(const Node* n) const { return node == n && version == n->PoseVersion(); }
  };
  std::vector<Link> links_;
  bool valid_ = false;
};

// A collider's shapes in its body's frame and its material, as last built. Compared only when
// something it is made from changed, so that a write of the same value rebuilds nothing.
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
  // What every step reads first, together.
  b2Body* body = nullptr;
  b2BodyType type = b2_staticBody;  // the body's, kept here so a step need not ask it
  bool untouched = false;  // this step's sync found the chain as syncedPose holds it
  bool reshaped = false;   // ... and not only its own position or rotation changed
  bool fresh = true;  // not stepped yet: starts wherever its node is by then
  bool fieldsChanged = false;  // a body field was written since the last step
  bool forcePending = false;   // AddForce since the last step
  bool pushed = false;  // a kinematic body pushed towards its node this step
  // The Box2D pose the step started from (kept for a sleeping body as it stands).
  b2Vec2 positionAtSync{0, 0};
  float angleAtSync = 0;

  Node* node = nullptr;
  RigidBody2D* owner = nullptr;
  std::vector<ColliderLink*> colliders;
  // The node's world pose as the last step left it: anything else means code moved it.
  Vec2 syncedPosition;
  float syncedRotation = 0;
  PoseChain syncedPose;  // the chain that gave syncedPosition and syncedRotation
  Vec3 syncedScale{1, 1, 1};  // the node's own scale then (its colliders' shapes follow it)
  // Where a pushed kinematic body must end up.
  b2Vec2 targetPosition{0, 0};
  float targetAngle = 0;
  float appliedMass = -1;
  // A dynamic body whose shapes lie too far off its centre of mass for their size to give it
  // any inertia in floats: it is held from turning (Box2D would assert).
  bool cannotTurn = false;
};

struct ColliderLink {
  Collider2D* collider = nullptr;
  BodyRecord* record = nullptr;
  BodyRecord* own = nullptr;  // its own static body when no body component is above it
  std::vector<b2Fixture*> fixtures;
  Geometry built;
  // The collider's node up to its body's, as `built` saw them (a collider on its body's node
  // moves with the body and needs no chain of its own).
  PoseChain below;
  bool changed = false;  // a field was written since the last step
  int layer = 0;
};

inline void TakeChain(BodyRecord* r) {
  r->syncedPose.Take(r->node);
  r->syncedScale = r->node->LocalScale();
}

// Node::Position() without the depth, which a body never reads.
inline Vec2 WorldXY(const Node* node) {
  const Vec2 local = node->LocalPosition().XY();
  return node->Parent() ? node->Parent()->TransformPoint(local) : local;
}

inline void MarkSynced(BodyRecord* r) {
  r->syncedPosition = r->node->Position().XY();
  r->syncedRotation = r->node->Rotation();
  TakeChain(r);
}

// A body put somewhere by code: its pose is known, but whatever else code changed in its chain
// before (a scale) is still to be seen by the next step.
inline void MarkTeleported(BodyRecord* r) {
  MarkSynced(r);
  r->syncedPose.Forget();
}

// Moves a node to a world position keeping its local z untouched.
inline void SetNodeWorldXY(Node* node, Vec2 p) {
  Vec2 local = node->Parent() ? node->Parent()->InverseTransformPoint(p) : p;
  node->SetLocalPosition({local.x, local.y, node->LocalPosition().z});
}

}  // namespace engine::physics_detail
