#pragma once
// Makes the physics components and the settings record nameable in content files.

namespace engine {

void RegisterPhysicsTypes();

}  // namespace engine
