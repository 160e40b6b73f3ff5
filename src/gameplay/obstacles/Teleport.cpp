/*
 * Carries a puck or the running preview ghost from one teleport to its partner, turning its
 * velocity by the rotations of the two while keeping its speed. The trigger of the entered
 * teleport calls Carry on the partner, which notes the arrival in received. While that list holds
 * a live node the partner sends nothing on, and the exit trigger removes the entry, so an arrival
 * is not sent straight back.
 */
#include "gameplay/obstacles/Teleport.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "audio/Sounds.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Log.h"
#include "engine/physics/Contact.h"
#include "engine/physics/RigidBody2D.h"
#include "gameplay/puck/Puck.h"
#include "gameplay/puck/TrajectoryRenderer.h"
#include "gameplay/stage/StageTypes.h"

namespace rr {

void Teleport::Reflect(engine::Fields<Teleport>& f) { f.Field("OtherTeleport", &Teleport::OtherTeleport); }

void Teleport::Awake() {
  if (!OtherTeleport) engine::LogWarning("Teleport '" + GetNode()->Path() + "' has no OtherTeleport: pucks pass it by");
}

bool Teleport::IsBlockTeleport() const {
  // Nodes that no longer exist are dropped first; one destroyed while standing here would
  // otherwise block the teleport for good.
  std::erase_if(received, [](const engine::Ref<engine::Node>& n) { return !n; });
  return !received.empty();
}

// Gives the node that owns the rigid body, which need not be the one holding the Puck. Without a
// puck, only a running ghost is accepted; anything else gives null and is not carried.
engine::Node* Teleport::Carried(const engine::ContactInfo& contact, bool* isPuck) {
  engine::Node* body = contact.otherBody ? contact.otherBody->GetNode() : nullptr;
  if (Puck* puck = FindPuck(contact)) {
    if (isPuck) *isPuck = true;
    return body ? body : puck->GetNode();
  }
  if (isPuck) *isPuck = false;
  return body && TrajectoryRenderer::IsRunningGhost(body) ? body : nullptr;
}

void Teleport::OnTriggerEnter(const engine::ContactInfo& contact) {
  Teleport* other = OtherTeleport.Get();
  // The block tested is this teleport's own. The partner's is not looked at, so one that is still
  // occupied can receive more.
  if (!other || IsBlockTeleport()) return;
  bool isPuck = false;
  engine::Node* body = Carried(contact, &isPuck);
  if (!body) return;
  other->Carry(this, body, isPuck);
}

void Teleport::OnTriggerExit(const engine::ContactInfo& contact) {
  // Whatever leaves unblocks, the ghost's look-ahead included (it leaves when it is put away).
  engine::Node* body = contact.otherBody ? contact.otherBody->GetNode() : nullptr;
  if (!body) return;
  // Removes every entry for the node, so one that was carried here twice is still released by a
  // single exit.
  std::erase_if(received, [body](const engine::Ref<engine::Node>& n) { return !n || n.Get() == body; });
}

void Teleport::Teleportation(Teleport* otherTeleport, Puck* puck) {
  if (!puck || !otherTeleport) return;
  auto* body = puck->GetComponent<engine::RigidBody2D>();
  // The argument is the teleport being left: the puck arrives at this one.
  Carry(otherTeleport, body ? body->GetNode() : puck->GetNode(), true);
}

float Teleport::ExitDegrees(float enteredRotation, float velocityDegrees, float receivingRotation, float* before) {
  float e = std::fmod(enteredRotation, 360.f);
  if (e < 0) e += 360;
  // With the entered teleport at 90, a velocity at 0 and the receiving one at 180, 90 - 180 gives
  // -90, made 270, and 270 + 180 leaves 90. A velocity angle from atan2 lies within 180 either
  // way, so adding 360 once is enough.
  float a = e + (velocityDegrees - 180);
  if (a < 0) a += 360;
  if (before) *before = a;
  return std::fmod(a + receivingRotation, 360.f);
}

void Teleport::Carry(Teleport* entered, engine::Node* node, bool log) {
  if (!entered || !node) return;
  // Noted before the move, so this teleport is already blocked when its own trigger reports the
  // arrival.
  received.emplace_back(node);
  if (TrajectoryRenderer::IsRunningGhost(node)) TrajectoryRenderer::GhostJumped();
  auto* body = node->GetComponent<engine::RigidBody2D>();
  // Without a rigid body there is no velocity to turn, so the node is only placed, with no log
  // entry or sound.
  if (!body) {
    node->SetPosition(GetNode()->Position());
    return;
  }
  // Body and node together, so the body reads where it now is before the next step.
  body->SetPosition(GetNode()->Position().XY());
  const engine::Vec2 velocity = body->Velocity();
  const float v = std::atan2(velocity.y, velocity.x) * 57.29578f;
  float a = 0;
  const float b = ExitDegrees(entered->GetNode()->LocalRotation(), v, GetNode()->LocalRotation(), &a);
  engine::Vec2 direction{std::cos(b * engine::kDegToRad), std::sin(b * engine::kDegToRad)};
  const float length = direction.Length();
  // The division takes out the rounding left by cos and sin, so that multiplying by the old length
  // keeps the speed.
  direction = length > 1e-5f ? direction / length : engine::Vec2{};
  body->SetVelocity(direction * velocity.Length());
  // False for the ghost, so aiming through a teleport makes no sound.
  if (!log) return;
  engine::Log("Teleport a=" + std::to_string(a) + " b=" + std::to_string(b));
  if (Sounds* sounds = Sounds::InstanceIfAny()) sounds->PlaySound("Teleport", false, 1, 0);
}

}  // namespace rr
