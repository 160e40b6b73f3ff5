#include "gameplay/obstacles/IronGate.h"

#include "flow/GameManager.h"

namespace rr {

void IronGate::Start() {
  GameManager* gm = GameManager::InstanceIfAny();
  if (!gm || gm->IsDemo) return;
  StartRoutine(GameManager::ActionAfterWaitTime(HINT_DELAY, [] {
    if (GameManager* controller = GameManager::InstanceIfAny()) controller->ShowHint(HintTipe::IronGate);
  }));
}

}  // namespace rr
