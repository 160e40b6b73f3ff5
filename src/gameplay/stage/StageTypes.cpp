/*
 * Makes the component types named by stage content known to the engine, and traces a physics
 * contact back to its puck.
 */
#include "gameplay/stage/StageTypes.h"

#include "engine/animation/AnimationTypes.h"
#include "engine/core/Node.h"
#include "engine/physics/Contact.h"
#include "engine/physics/PhysicsTypes.h"
#include "gameplay/figures/Crowd.h"
#include "gameplay/obstacles/Glass.h"
#include "gameplay/obstacles/GoalLine.h"
#include "gameplay/obstacles/GoalPost.h"
#include "gameplay/obstacles/IceHole.h"
#include "gameplay/obstacles/IronGate.h"
#include "gameplay/obstacles/Pin.h"
#include "gameplay/obstacles/Semafor.h"
#include "gameplay/obstacles/StopZone.h"
#include "gameplay/obstacles/Teleport.h"
#include "gameplay/stage/Attack.h"
#include "gameplay/stage/HintOnStart.h"

namespace rr {

// A component type that content is to name needs its own line here, beside the engine's physics
// and animation types.
void RegisterStageTypes() {
  engine::RegisterPhysicsTypes();
  engine::RegisterAnimationTypes();
  engine::RegisterType<Game>();
  engine::RegisterType<Attack>();
  engine::RegisterType<GoalLine>();
  engine::RegisterType<GoalPost>();
  engine::RegisterType<StopZone>();
  engine::RegisterType<IceHole>();
  engine::RegisterType<Glass>();
  engine::RegisterType<Pin>();
  engine::RegisterType<Semafor>();
  engine::RegisterType<Teleport>();
  engine::RegisterType<IronGate>();
  engine::RegisterType<HintOnStart>();
  engine::RegisterType<Crowd>();
}

// Searching upwards finds the puck even when the collider sits on a child node. The result is null
// for a contact without a node, so callers must test it.
Puck* FindPuck(const engine::ContactInfo& contact) {
  return contact.otherNode ? contact.otherNode->GetComponentInParent<Puck>() : nullptr;
}

}  // namespace rr
