/*
 * Queues a delayed hint at start unless there is no host, a demo is playing or no hint is set.
 */
#include "gameplay/stage/HintOnStart.h"

#include "core/StageHost.h"
#include "engine/core/FieldCodec.h"

namespace rr {

void HintOnStart::Reflect(engine::Fields<HintOnStart>& f) { f.Field("Hint", &HintOnStart::Hint); }

void HintOnStart::Start() {
  StageHost* host = StageHost::Find();
  if (!host || host->PlaysDemo() || Hint == HintTipe::Unknown) return;
  // Copied by value, so the routine does not touch this component when it fires.
  const HintTipe hint = Hint;
  StartRoutine(StageHost::After(HINT_DELAY, [hint] {
    if (StageHost* later = StageHost::Find()) later->ShowHint(hint);
  }));
}

}  // namespace rr
