/*
 * Reads whole files and tests for their presence through SDL's stream layer, after refusing paths
 * that are not files. A file that cannot be opened gives none, while an empty one gives an empty
 * string.
 */
#include "engine/platform/SdlFile.h"

#include <SDL2/SDL.h>

#include "engine/core/LoadContext.h"

namespace engine {

std::optional<std::string> ReadFileSdl(const std::filesystem::path& path) {
  // A folder or a device would read as an endless or absurdly sized file.
  RefuseIfNotAFile(path, path.string());
  SDL_RWops* rw = SDL_RWFromFile(path.string().c_str(), "rb");
  if (!rw) return std::nullopt;
  std::string out;
  const Sint64 size = SDL_RWsize(rw);
  // A stream of unknown size reports a negative one, so it is read in pieces until nothing comes.
  if (size > 0) {
    out.resize(static_cast<size_t>(size));
    size_t got = SDL_RWread(rw, out.data(), 1, out.size());
    out.resize(got);
  } else {
    char buffer[4096];
    size_t got;
    while ((got = SDL_RWread(rw, buffer, 1, sizeof buffer)) > 0) out.append(buffer, got);
  }
  SDL_RWclose(rw);
  return out;
}

bool FileExistsSdl(const std::filesystem::path& path) {
  RefuseIfNotAFile(path, path.string());
  SDL_RWops* rw = SDL_RWFromFile(path.string().c_str(), "rb");
  if (!rw) return false;
  SDL_RWclose(rw);
  return true;
}

}  // namespace engine
