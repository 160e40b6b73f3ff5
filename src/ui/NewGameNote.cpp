/*
 * Hides its own node on enabling when a controller reports a stage other than 0; without a
 * controller it stays shown.
 */
#include "ui/NewGameNote.h"

#include "engine/core/Node.h"
#include "flow/GameManager.h"

namespace rr {

void NewGameNote::OnEnable() {
  const GameManager* controller = GameManager::InstanceIfAny();
  if (controller && controller->GetStage() != 0) GetNode()->SetActive(false);
}

}  // namespace rr
