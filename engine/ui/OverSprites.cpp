/*
 * Counts enabled marks per thread, so Canvas::VisitPart can skip searching for them.
 */
#include "engine/ui/OverSprites.h"

namespace engine {
namespace {
thread_local int active = 0;
}

void OverSprites::OnEnable() { ++active; }
void OverSprites::OnDisable() { --active; }
int OverSprites::ActiveCount() { return active; }

}  // namespace engine
