#include "engine/platform/ExecutablePath.h"

#include <SDL2/SDL_filesystem.h>
#include <SDL2/SDL_stdinc.h>

namespace engine {

std::filesystem::path ExecutableDir() {
  // SDL asks the system (/proc/self/exe on Linux) and needs no SDL_Init.
  char* base = SDL_GetBasePath();
  if (!base) return {};
  std::filesystem::path dir = base;
  SDL_free(base);
  return dir;
}

}  // namespace engine
