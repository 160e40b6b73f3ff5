/*
 * Gives a node's body its motion and settings whether or not it is being simulated. While record_
 * is set, velocity, pose and sleep go straight to the Box2D body; otherwise they live in the
 * component's own fields and on the node. Changed fields and added forces are only marked on the
 * record, for the next step to take up. OnEnable and OnDisable join and leave the simulation
 * through PhysicsWorld.
 */
#include "engine/physics/RigidBody2D.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsGuard.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

// Box2D asserts on non-finite and overflowing values: anything past these is a content mistake.
constexpr Limits kAmount{0, 1e6};
constexpr Limits kDamping{0, 1e3};
// Unlike the other amounts this may be negative, so content can make a body rise against gravity.
constexpr Limits kGravity{-1e3, 1e3};

using namespace physics_detail;

void RigidBody2D::Reflect(Fields<RigidBody2D>& f) {
  f.Field("BodyType", &RigidBody2D::bodyType_)
      .Field("Mass", &RigidBody2D::mass_).Range(kAmount)
      .Field("LinearDamping", &RigidBody2D::linearDamping_).Range(kDamping)
      .Field("AngularDamping", &RigidBody2D::angularDamping_).Range(kDamping)
      .Field("FixedRotation", &RigidBody2D::fixedRotation_)
      .Field("Continuous", &RigidBody2D::continuous_)
      .Field("GravityScale", &RigidBody2D::gravityScale_).Range(kGravity)
      .Method("Sleep", &RigidBody2D::Sleep)
      .Method("WakeUp", &RigidBody2D::WakeUp);
}

RigidBody2D::~RigidBody2D() {
  if (physics_ && record_) physics_->RemoveBody(this);
}

// Without a World, or in one that has no PhysicsWorld system, the body stays out of the simulation
// and works from its own fields.
void RigidBody2D::OnEnable() {
  live_ = true;
  World* w = GetWorld();
  if (auto* physics = w ? w->GetSystem<PhysicsWorld>() : nullptr) physics->AddBody(this);
}

void RigidBody2D::OnDisable() {
  live_ = false;
  if (physics_) physics_->RemoveBody(this);
  physics_ = nullptr;
}

// Without a record there is nothing to mark: the new values just stay in the fields.
void RigidBody2D::FieldsChanged() {
  if (!record_) return;
  record_->fieldsChanged = true;
  physics_->BodyMarked();
}

Vec2 RigidBody2D::Velocity() const { return record_ ? FromB2(record_->body->GetLinearVelocity()) : velocity_; }

// velocity_ is written during simulation too, but Velocity() then reads the Box2D body, whose
// value moves on with each step.
void RigidBody2D::SetVelocity(Vec2 v) {
  Guarded(v, kGuardSpeed, GetNode(), this, "velocity");
  velocity_ = v;
  if (record_) record_->body->SetLinearVelocity(ToB2(v));
}

// Both sources hold radians per second, so one conversion serves them: pi comes out as 180.
float RigidBody2D::AngularVelocity() const {
  return (record_ ? record_->body->GetAngularVelocity() : angularVelocity_) * kRadToDeg;
}

void RigidBody2D::SetAngularVelocity(float degreesPerSecond) {
  angularVelocity_ = Guarded(degreesPerSecond * kDegToRad, kGuardSpeed, GetNode(), this, "angular velocity");
  if (record_) record_->body->SetAngularVelocity(angularVelocity_);
}

void RigidBody2D::AddForce(Vec2 force) {
  Guarded(force, kGuardForce, GetNode(), this, "force");
  // The sum is checked as well, because several forces that each pass alone can add up past the
  // limit.
  Guarded(pendingForce_ + force, kGuardForce, GetNode(), this, "force");
  pendingForce_ += force;
  if (!record_) return;
  record_->forcePending = true;
  physics_->BodyMarked();
}

// In the simulation the impulse also wakes the body. Outside it only a dynamic body with a
// positive mass responds: an impulse of (6, 0) on mass 2 adds (3, 0) to velocity_. The mass test
// keeps the division away from zero.
void RigidBody2D::AddImpulse(Vec2 impulse) {
  Guarded(impulse, kGuardForce, GetNode(), this, "impulse");
  if (record_) record_->body->ApplyLinearImpulseToCenter(ToB2(impulse), true);
  else if (bodyType_ == RigidBodyType::Dynamic && mass_ > 0)
    velocity_ = FromB2(Guarded(velocity_ + impulse / mass_, kGuardSpeed, GetNode(), this, "velocity"));
}

void RigidBody2D::Sleep() {
  asleep_ = true;
  if (record_) record_->body->SetAwake(false);
}

void RigidBody2D::WakeUp() {
  asleep_ = false;
  if (record_) record_->body->SetAwake(true);
}

bool RigidBody2D::IsAwake() const { return record_ ? record_->body->IsAwake() : !asleep_; }

Vec2 RigidBody2D::Position() const {
  if (record_) return FromB2(record_->body->GetPosition());
  return GetNode()->Position().XY();
}

void RigidBody2D::SetPosition(Vec2 p) {
  Guarded(p, kGuardPlace, GetNode(), this, "position");
  SetNodeWorldXY(GetNode(), p);
  if (!record_) return;
  // SetTransform takes position and angle together, so the current angle is passed back to leave
  // it unchanged.
  record_->body->SetTransform(ToB2(p), record_->body->GetAngle());
  record_->pushed = false;
  MarkTeleported(record_);
}

float RigidBody2D::Rotation() const {
  if (record_) return record_->body->GetAngle() * kRadToDeg;
  return GetNode()->Rotation();
}

void RigidBody2D::SetRotation(float degrees) {
  Guarded(degrees, kGuardDegrees, GetNode(), this, "rotation");
  GetNode()->SetRotation(degrees);
  if (!record_) return;
  record_->body->SetTransform(record_->body->GetPosition(), degrees * kDegToRad);
  record_->pushed = false;
  MarkTeleported(record_);
}

// Out of the simulation, position is the node's world place while nodePosition is its local one;
// SetState puts back the local pose.
BodyState RigidBody2D::GetState() const {
  if (physics_) return physics_->ReadState(this);
  BodyState s;
  s.body = const_cast<RigidBody2D*>(this);
  s.position = GetNode()->Position().XY();
  s.angleRadians = GetNode()->Rotation() * kDegToRad;
  s.velocity = velocity_;
  s.angularVelocityRadians = angularVelocity_;
  s.awake = !asleep_;
  s.pendingForce = pendingForce_;
  s.nodePosition = GetNode()->LocalPosition();
  s.nodeRotation = GetNode()->LocalRotation();
  return s;
}

void RigidBody2D::SetState(const BodyState& s) {
  if (physics_) {
    physics_->WriteState(this, s);
    return;
  }
  // s.position and s.angleRadians are not used on this path, since the local pose already places
  // the node.
  GetNode()->SetLocalPosition(s.nodePosition);
  GetNode()->SetLocalRotation(s.nodeRotation);
  velocity_ = s.velocity;
  angularVelocity_ = s.angularVelocityRadians;
  asleep_ = !s.awake;
  pendingForce_ = s.pendingForce;
}

}  // namespace engine
