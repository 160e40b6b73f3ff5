/*
 * Stops a puck on trigger entry; contacts without a puck do nothing.
 */
#include "gameplay/StopZone.h"

#include "gameplay/Puck.h"
#include "gameplay/StageTypes.h"

namespace rr {

void StopZone::OnTriggerEnter(const engine::ContactInfo& contact) {
  if (Puck* puck = FindPuck(contact)) puck->Stop();
}

}  // namespace rr
