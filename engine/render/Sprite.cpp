/*
 * Builds sprites over a texture rectangle and loads named pictures from the asset root into
 * textures. LoadSprite looks for a texture still in use, otherwise has ReadPicture decode the SVG
 * or, failing that, the PNG, copies the pixels into a Texture2D and applies them. It ends in
 * Sprite::Create, so sprites of one picture share a texture but have their own pivot and scale.
 */
#include "engine/render/Sprite.h"

#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>

#include "engine/core/Log.h"
#include "engine/core/AssetSource.h"
#include "engine/render/SpriteCache.h"

namespace engine {

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, PixelRect rect, Vec2 pivot,
                                       float pixelsPerUnit, std::string name) {
  if (!texture) return nullptr;
  auto s = std::shared_ptr<Sprite>(new Sprite());
  // Both edges are clamped, not the size: on a 64 pixel wide texture, x = -4 with width 20 becomes
  // x = 0 with width 16. A rectangle wholly outside ends up with size zero.
  const int x0 = std::clamp(rect.x, 0, texture->Width()), y0 = std::clamp(rect.y, 0, texture->Height());
  const int x1 = std::clamp(rect.x + rect.width, x0, texture->Width());
  const int y1 = std::clamp(rect.y + rect.height, y0, texture->Height());
  s->rect_ = {x0, y0, x1 - x0, y1 - y0};
  s->texture_ = std::move(texture);
  s->pivot_ = pivot;
  s->pixelsPerUnit_ = pixelsPerUnit > 0 ? pixelsPerUnit : 100;
  s->name_ = std::move(name);
  return s;
}

namespace {

SDL_Surface* ReadPicture(const std::filesystem::path& root, const std::string& name) {
  const auto source = AssetSource::At(root);
  if (auto text = source->Read("Sprites/" + name + ".svg")) {
    auto natural = SvgNaturalSize(*text);
    if (!natural) {
      LogWarning("Sprite '" + name + "': the SVG declares no size");
      return nullptr;
    }
    const int w = std::max(1, static_cast<int>(std::lround(natural->x)));
    const int h = std::max(1, static_cast<int>(std::lround(natural->y)));
    // The stream reads this string in place, so it has to outlive the load.
    const std::string sized = SvgAtSize(*text, w, h);
    SDL_RWops* rw = SDL_RWFromConstMem(sized.data(), static_cast<int>(sized.size()));
    SDL_Surface* s = rw ? IMG_LoadSizedSVG_RW(rw, w, h) : nullptr;
    if (rw) SDL_RWclose(rw);
    if (!s) LogWarning("Sprite '" + name + "' did not rasterise: " + IMG_GetError());
    return s;
  }
  if (SDL_RWops* png = source->OpenRW("Sprites/" + name + ".png")) {
    SDL_Surface* s = IMG_Load_RW(png, 1);
    if (!s) LogWarning("Sprite '" + name + "': " + IMG_GetError());
    return s;
  }
  LogWarning("No sprite '" + name + "' under " + (root / "Sprites").string());
  return nullptr;
}

}  // namespace

std::shared_ptr<Sprite> LoadSprite(const std::filesystem::path& root, const std::string& name, Vec2 pivot,
                                   float pixelsPerUnit) {
  static std::mutex mutex;
  static std::map<std::pair<std::string, std::string>, std::weak_ptr<Texture2D>> loaded;
  // Held through the read, so two threads asking for one picture do not both decode it.
  std::lock_guard lock(mutex);
  const auto key = std::make_pair(root.string(), name);
  std::shared_ptr<Texture2D> texture = loaded[key].lock();
  if (!texture) {
    SDL_Surface* raw = ReadPicture(root, name);
    if (!raw) return nullptr;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    if (!rgba) return nullptr;
    texture = std::make_shared<Texture2D>(rgba->w, rgba->h);
    for (int y = 0; y < rgba->h; ++y) {
      // Rows are stepped by pitch, which may be more than four bytes per pixel.
      const auto* row = static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch;
      for (int x = 0; x < rgba->w; ++x)
        texture->SetPixel32(x, y, {row[4 * x], row[4 * x + 1], row[4 * x + 2], row[4 * x + 3]});
    }
    SDL_FreeSurface(rgba);
    texture->Apply();
    // Stored only after success; a failed read is tried again on the next call.
    loaded[key] = texture;
  }
  return Sprite::Create(texture, {0, 0, texture->Width(), texture->Height()}, pivot, pixelsPerUnit, name);
}

}  // namespace engine
