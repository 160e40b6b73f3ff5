#include "engine/render/PixelImage.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include "engine/core/Log.h"

namespace engine {

bool PixelImage::SavePng(const std::filesystem::path& path) const {
  if (Empty()) return false;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba.data()), width, height, 32,
                                                      width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!s) return false;
  // Closing is where a full disk shows (buffered writes): its result counts too.
  SDL_RWops* file = SDL_RWFromFile(path.string().c_str(), "wb");
  bool ok = file && IMG_SavePNG_RW(s, file, 0) == 0;
  if (file && SDL_RWclose(file) != 0) ok = false;
  if (!ok) LogError("Could not save " + path.string() + ": " + IMG_GetError());
  SDL_FreeSurface(s);
  return ok;
}

}  // namespace engine
