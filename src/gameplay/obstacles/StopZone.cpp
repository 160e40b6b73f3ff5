/*
 * Calls Stop on a puck that enters the trigger and ignores anything else.
 */
#include "gameplay/obstacles/StopZone.h"

#include "gameplay/puck/Puck.h"
#include "gameplay/stage/StageTypes.h"

namespace rr {

void StopZone::OnTriggerEnter(const engine::ContactInfo& contact) {
  if (Puck* puck = FindPuck(contact)) puck->Stop();
}

}  // namespace rr
