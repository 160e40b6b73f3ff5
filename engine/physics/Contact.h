#pragma once
// What a contact callback learns about the other side. Pointers are valid during the callback;
// keep a Ref<> to hold on to anything past it.
#include "engine/core/Math.h"

namespace engine {

class Collider2D;
class RigidBody2D;
class Node;

struct ContactInfo {
  Collider2D* collider = nullptr;       // this side's collider
  Collider2D* otherCollider = nullptr;
  RigidBody2D* otherBody = nullptr;     // null for a collider with no body component above it
  Node* otherNode = nullptr;            // the other collider's node
  // Collisions only: the mean contact point and the normal pointing from the other collider
  // towards this one (reflect a velocity with it).
  Vec2 point;
  Vec2 normal;
  // The other side's velocity minus this side's (at the contact point for collisions).
  Vec2 relativeVelocity;
  bool isTrigger = false;
};

}  // namespace engine
