/*
 * Shows the iron gate hint HINT_DELAY seconds after Start, except in a demo or without a stage
 * host.
 */
#include "gameplay/obstacles/IronGate.h"

#include "core/StageHost.h"

namespace rr {

void IronGate::Start() {
  StageHost* gm = StageHost::Find();
  if (!gm || gm->PlaysDemo()) return;
  StartRoutine(StageHost::After(HINT_DELAY, [] {
    // Looked up anew, since the host found at Start may be gone by now.
    if (StageHost* controller = StageHost::Find()) controller->ShowHint(HintTipe::IronGate);
  }));
}

}  // namespace rr
