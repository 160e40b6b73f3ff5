#include "core/StageHost.h"

#include "engine/core/Component.h"
#include "engine/core/World.h"

namespace rr {

namespace {
struct Found {
  engine::Ref<engine::Component> component;  // the host as the world holds it
  StageHost* host = nullptr;
  // A search that found nothing stands until a component joins a world of this thread.
  const engine::World* missedWorld = nullptr;
  uint64_t missedJoins = 0;
};
thread_local Found found;
}  // namespace

StageHost* StageHost::Find() {
  if (found.component) return found.host;
  engine::World* world = engine::World::Current();
  if (!world) return nullptr;
  if (found.missedWorld == world && found.missedJoins == engine::World::ComponentJoins()) return nullptr;
  for (engine::Component* c : world->AllComponents())
    if (c->IsAlive())
      if (auto* host = dynamic_cast<StageHost*>(c)) {
        found = {c, host};
        return host;
      }
  found = {{}, nullptr, world, engine::World::ComponentJoins()};
  return nullptr;
}

engine::Routine StageHost::After(float seconds, std::function<void()> action) {
  co_await engine::WaitForSeconds{seconds};
  if (action && Find()) action();
}

}  // namespace rr
