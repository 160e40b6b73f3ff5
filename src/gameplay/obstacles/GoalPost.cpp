#include "gameplay/obstacles/GoalPost.h"

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Contact.h"
#include "engine/physics/PhysicsWorld.h"
#include "gameplay/stage/StageTypes.h"

namespace rr {

void GoalPost::OnTriggerEnter(const engine::ContactInfo& contact) {
  if (FindPuck(contact)) return;
  // The solid circle is the post; a trigger beside it on the same node only looks out for
  // what comes near.
  engine::CircleCollider2D* post = nullptr;
  for (auto* circle : GetNode()->GetComponents<engine::CircleCollider2D>())
    if (!circle->IsTrigger()) {
      post = circle;
      break;
    }
  if (!post) return;
  if (engine::World* world = GetWorld())
    if (auto* physics = world->GetSystem<engine::PhysicsWorld>()) physics->IgnoreCollision(post, contact.otherCollider);
}

}  // namespace rr
