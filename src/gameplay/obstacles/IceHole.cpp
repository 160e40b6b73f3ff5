/*
 * Catches a puck that enters the trigger, ends its motion and lets its animator play the fall with
 * a sound. Anything that is not a puck is left alone.
 */
#include "gameplay/obstacles/IceHole.h"

#include "audio/Sounds.h"
#include "engine/animation/Animator.h"
#include "engine/core/Node.h"
#include "engine/physics/Contact.h"
#include "engine/physics/RigidBody2D.h"
#include "gameplay/puck/Puck.h"
#include "gameplay/stage/StageTypes.h"

namespace rr {

void IceHole::OnTriggerEnter(const engine::ContactInfo& contact) {
  Puck* puck = FindPuck(contact);
  if (!puck) return;
  puck->Stop();
  // Stop ends the try but may leave the puck sliding, so the body's velocity is zeroed here too.
  if (auto* body = contact.otherNode->GetComponentInParent<engine::RigidBody2D>()) body->SetVelocity({0, 0});
  // The puck's own animator plays the fall; a puck without one just stops.
  auto* animator = contact.otherNode->GetComponentInParent<engine::Animator>();
  if (!animator) return;
  animator->SetBool("IsFall", true);
  // A puck exactly level with the hole in x counts as left.
  animator->SetBool("IsLeft", puck->GetNode()->Position().x <= GetNode()->Position().x);
  if (Sounds* sounds = Sounds::Instance()) sounds->PlaySound("Ice Hole", false, 1, 0);
}

}  // namespace rr
