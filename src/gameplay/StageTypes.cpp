/*
 * Makes the stage's component types known to the engine and resolves physics contacts to pucks for
 * the pieces that react to them.
 */
#include "gameplay/StageTypes.h"

#include "engine/animation/AnimationTypes.h"
#include "engine/core/Node.h"
#include "engine/physics/Contact.h"
#include "engine/physics/PhysicsTypes.h"
#include "gameplay/Attack.h"
#include "gameplay/Crowd.h"
#include "gameplay/Glass.h"
#include "gameplay/GoalLine.h"
#include "gameplay/GoalPost.h"
#include "gameplay/IceHole.h"
#include "gameplay/IronGate.h"
#include "gameplay/Pin.h"
#include "gameplay/Semafor.h"
#include "gameplay/StopZone.h"
#include "gameplay/Teleport.h"

namespace rr {

// Must run before content naming these types is loaded; VerifyStages calls it before creating its
// Application.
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
  engine::RegisterType<Crowd>();
}

// Searching upwards finds a puck whose collider sits on a child node. The result is null without
// another node or a puck, so callers test it.
Puck* FindPuck(const engine::ContactInfo& contact) {
  return contact.otherNode ? contact.otherNode->GetComponentInParent<Puck>() : nullptr;
}

}  // namespace rr
