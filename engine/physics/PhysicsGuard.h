#pragma once
// The one door for numbers into Box2D. Box2D asserts on a non-finite value (which stops the
// program) and overflows on huge ones, whichever field, animation or remote value fed them: a
// position, angle, velocity, mass, density, size or force passes here before any Box2D call
// takes it, and one outside what the simulation takes is refused with a ContentError naming the
// node's content file, the node and the value.
#include <box2d/box2d.h>

#include "engine/core/Math.h"

namespace engine {

class Node;
class Object;

namespace physics_detail {

struct Allowed {
  float min, max;
  bool zero = false;  // 0 is allowed besides (a mass or density left to the shapes)
};

// Far beyond any rink, well within a float's precision for a step.
constexpr Allowed kGuardPlace{-1e5f, 1e5f};
constexpr Allowed kGuardDegrees{-1e9f, 1e9f};  // turned by code over a long session
constexpr Allowed kGuardRadians{-2e7f, 2e7f};
constexpr Allowed kGuardSpeed{-1e7f, 1e7f};     // units (or radians) per second
constexpr Allowed kGuardMass{1e-6f, 1e6f, true};
constexpr Allowed kGuardMaterial{0, 1e3f};      // friction, bounciness
constexpr Allowed kGuardDamping{0, 1e3f};
constexpr Allowed kGuardGravity{-1e3f, 1e3f};
constexpr Allowed kGuardForce{-1e12f, 1e12f};   // and impulses

// Throws the ContentError. `part` is the component whose `field` it is (null: the node's own).
[[noreturn]] void RefuseForPhysics(const Node* node, const Object* part, const char* field, double value,
                                   Allowed allowed);

inline float Guarded(float v, Allowed a, const Node* node, const Object* part, const char* field) {
  if (!(v >= a.min && v <= a.max) && !(a.zero && v == 0)) RefuseForPhysics(node, part, field, v, a);
  return v;
}

inline b2Vec2 Guarded(Vec2 v, Allowed a, const Node* node, const Object* part, const char* field) {
  return {Guarded(v.x, a, node, part, field), Guarded(v.y, a, node, part, field)};
}

}  // namespace physics_detail
}  // namespace engine
