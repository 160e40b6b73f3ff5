#include "gameplay/StageTypes.h"

#include "engine/animation/AnimationTypes.h"
#include "engine/core/Node.h"
#include "engine/physics/Contact.h"
#include "engine/physics/PhysicsTypes.h"
#include "gameplay/Attack.h"
#include "gameplay/GoalLine.h"
#include "gameplay/GoalPost.h"
#include "gameplay/IceHole.h"
#include "gameplay/StopZone.h"

namespace rr {

void RegisterStageTypes() {
  engine::RegisterPhysicsTypes();
  engine::RegisterAnimationTypes();
  engine::RegisterType<Game>();
  engine::RegisterType<Attack>();
  engine::RegisterType<GoalLine>();
  engine::RegisterType<GoalPost>();
  engine::RegisterType<StopZone>();
  engine::RegisterType<IceHole>();
}

Puck* FindPuck(const engine::ContactInfo& contact) {
  return contact.otherNode ? contact.otherNode->GetComponentInParent<Puck>() : nullptr;
}

}  // namespace rr
