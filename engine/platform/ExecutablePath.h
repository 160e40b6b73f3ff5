#pragma once
// Where the running program's file is, for content installed beside it.
#include <filesystem>

namespace engine {

// The folder holding the running executable; empty when the system does not say.
std::filesystem::path ExecutableDir();

}  // namespace engine
