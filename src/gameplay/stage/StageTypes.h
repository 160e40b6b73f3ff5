#pragma once
// The stage game and the triggers a stage is built from, made nameable in content files.
namespace engine {
struct ContactInfo;
}

namespace rr {

class Puck;

// Registers the stage game, the triggers, and the engine types stage content names (colliders,
// bodies, timelines).
void RegisterStageTypes();

// The real puck behind a contact: a Puck on the other collider's node or one of its parents.
// The path preview's ghost carries none, so it is never taken for a puck.
Puck* FindPuck(const engine::ContactInfo& contact);

}  // namespace rr
