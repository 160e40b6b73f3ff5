#pragma once

namespace engine {
// Makes the interface components nameable in content files.
void RegisterUiTypes();
}  // namespace engine
