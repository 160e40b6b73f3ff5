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
  const bool ok = IMG_SavePNG(s, path.string().c_str()) == 0;
  if (!ok) LogError("Could not save " + path.string() + ": " + IMG_GetError());
  SDL_FreeSurface(s);
  return ok;
}

}  // namespace engine
