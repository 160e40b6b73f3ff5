/*
 * Passes a component's enabling and routine calls on to the world its node belongs to. Without a
 * node or a world the enabled flag still changes, but nobody is told and no routine starts.
 */
#include "engine/core/Component.h"

#include "engine/core/Node.h"
#include "engine/core/World.h"

namespace engine {

World* Component::GetWorld() const { return node_ ? node_->GetWorld() : nullptr; }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (World* w = GetWorld()) w->OnComponentEnabledChanged(this);
}

bool Component::IsActiveAndEnabled() const {
  return enabled_ && IsAlive() && node_ && node_->GetWorld() && node_->ActiveInHierarchy();
}

RoutineHandle Component::StartRoutine(Routine routine) {
  World* w = GetWorld();
  // The empty handle tells the caller nothing was started; StopRoutine ignores such a handle.
  if (!w || !IsAlive()) return {};
  return w->Routines().Start(this, std::move(routine));
}

void Component::StopRoutine(const RoutineHandle& handle) {
  if (World* w = GetWorld(); w && handle) w->Routines().Stop(handle.id);
}

void Component::StopAllRoutines() {
  if (World* w = GetWorld()) w->Routines().StopAll(this);
}

}  // namespace engine
