#include "gameplay/obstacles/GoalLine.h"

#include <algorithm>

#include "engine/animation/Animator.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Contact.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody2D.h"
#include "gameplay/puck/Puck.h"
#include "gameplay/stage/Game.h"
#include "gameplay/stage/StageTypes.h"

namespace rr {

void GoalLine::Reflect(engine::Fields<GoalLine>& f) { f.Field("StrengthToScratch", &GoalLine::StrengthToScratch); }

void GoalLine::OnTriggerEnter(const engine::ContactInfo& contact) {
  // Whatever crossed the line once does not touch it again this stage, so it reports once.
  engine::Collider2D* line = GetComponent<engine::EdgeCollider2D>();
  if (!line) line = contact.collider;
  if (engine::World* world = GetWorld())
    if (auto* physics = world->GetSystem<engine::PhysicsWorld>()) physics->IgnoreCollision(line, contact.otherCollider);

  Puck* puck = FindPuck(contact);
  if (!puck) return;
  if (Game* game = Game::Instance()) game->Goal();
  // What went in stays in: a puck bouncing off the back of the net out to the slot reads as a miss.
  if (auto* body = puck->GetComponent<engine::RigidBody2D>()) {
    const engine::Vec2 v = body->Velocity();
    const float speed = v.Length();
    if (speed > NET_SPEED) body->SetVelocity(v * (NET_SPEED / speed));
    body->SetLinearDamping(std::max(body->LinearDamping(), NET_DAMPING));
  }
  if (puck->VelocityMagnitude > StrengthToScratch)
    if (auto* animator = GetNode()->GetComponentInParent<engine::Animator>()) animator->Play("Goal");
}

}  // namespace rr
