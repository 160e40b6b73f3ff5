#pragma once
// Makes the preview, trail and hint-marker components nameable in content (the puck and the
// player figure are registered with the game's other types).

namespace rr {

void RegisterPuckTypes();

}  // namespace rr
