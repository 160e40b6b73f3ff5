/*
 * Enabling or disabling this component reports its world's still pictures as changed.
 */
#include "engine/render/Static.h"

#include "engine/render/DrawList.h"

namespace engine {

void Static::OnEnable() { DrawList::StaticChanged(GetWorld()); }
void Static::OnDisable() { DrawList::StaticChanged(GetWorld()); }

}  // namespace engine
