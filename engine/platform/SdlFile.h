#pragma once
// Files read through SDL, which also reaches into the app package on Android (where there is no
// file system path to content), and the plain file system on a desktop.
#include <filesystem>
#include <optional>
#include <string>

namespace engine {

// A path that is a folder or a device throws a ContentError naming it.
std::optional<std::string> ReadFileSdl(const std::filesystem::path& path);
bool FileExistsSdl(const std::filesystem::path& path);

}  // namespace engine
