#pragma once
// A simulated body. Colliders on its node and below it (down to the next body) are its shapes.
// Dynamic bodies move by the simulation and write their pose to the node; kinematic bodies
// follow their node (moved by code) with a real velocity, so what they hit is pushed; static
// bodies stay put unless code moves the node.
#include "engine/core/Component.h"
#include "engine/core/Enum.h"
#include "engine/core/Math.h"

namespace engine {

class PhysicsWorld;
struct BodyState;
namespace physics_detail {
struct BodyRecord;
}

RR_ENUM(RigidBodyType, Dynamic = 0, Kinematic = 1, Static = 2)

class RigidBody2D : public Component {
  RR_OBJECT(RigidBody2D, Component)

 public:
  static void Reflect(Fields<RigidBody2D>& f);
  ~RigidBody2D() override;

  // Set through setters, so a change marks the body and only then does a step look at it.
  RigidBodyType BodyType() const { return bodyType_; }
  void SetBodyType(RigidBodyType type) { bodyType_ = type; FieldsChanged(); }
  float Mass() const { return mass_; }  // the shapes' densities only shape the inertia; the body weighs this
  void SetMass(float mass) { mass_ = mass; FieldsChanged(); }
  float LinearDamping() const { return linearDamping_; }
  void SetLinearDamping(float damping) { linearDamping_ = damping; FieldsChanged(); }
  float AngularDamping() const { return angularDamping_; }
  void SetAngularDamping(float damping) { angularDamping_ = damping; FieldsChanged(); }
  bool FixedRotation() const { return fixedRotation_; }
  void SetFixedRotation(bool fixed) { fixedRotation_ = fixed; FieldsChanged(); }
  bool Continuous() const { return continuous_; }  // swept collision for fast bodies (the puck)
  void SetContinuous(bool continuous) { continuous_ = continuous; FieldsChanged(); }
  float GravityScale() const { return gravityScale_; }  // the rink has no gravity; kept for content
  void SetGravityScale(float scale) { gravityScale_ = scale; FieldsChanged(); }
  // Every write to a field ends here (the setters, content, animation).
  void FieldsChanged();

  // Velocity in units per second; angular velocity in degrees per second.
  Vec2 Velocity() const;
  void SetVelocity(Vec2 v);
  float AngularVelocity() const;
  void SetAngularVelocity(float degreesPerSecond);
  // A force acting over the next step only (dv = F/m * dt), versus an impulse that changes the
  // velocity at once (dv = J/m).
  void AddForce(Vec2 force);
  void AddImpulse(Vec2 impulse);
  void Sleep();
  void WakeUp();
  bool IsAwake() const;

  // World pose; setting it moves body and node together (a teleport, never a push).
  Vec2 Position() const;
  void SetPosition(Vec2 p);
  float Rotation() const;  // degrees
  void SetRotation(float degrees);

  // Everything a trajectory preview must put back.
  BodyState GetState() const;
  void SetState(const BodyState& state);

  // True while the body is part of a physics world's simulation.
  bool InSimulation() const { return record_ != nullptr; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  RigidBodyType bodyType_ = RigidBodyType::Dynamic;
  float mass_ = 1;
  float linearDamping_ = 0;
  float angularDamping_ = 0.05f;
  bool fixedRotation_ = false;
  bool continuous_ = false;
  float gravityScale_ = 1;
  PhysicsWorld* physics_ = nullptr;
  physics_detail::BodyRecord* record_ = nullptr;
  bool live_ = false;  // between OnEnable and OnDisable
  Vec2 velocity_{};    // kept while out of the simulation, and a kinematic body's own drive
  float angularVelocity_ = 0;  // radians per second, like velocity_
  Vec2 pendingForce_{};
  bool asleep_ = false;
};

}  // namespace engine
