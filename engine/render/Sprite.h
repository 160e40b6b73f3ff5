#pragma once
// A picture with readable pixels: a rectangle of a texture, with the point it hangs from and its
// scale. Content names its pictures (Sprites/<name>.svg|png); code may also build one from
// pixels and hand it to a SpriteRenderer.
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/render/Texture2D.h"

namespace engine {

// In texture pixels; y counts rows from the top like the texture.
struct PixelRect {
  int x = 0, y = 0, width = 0, height = 0;
  constexpr bool operator==(const PixelRect&) const = default;
};

class Sprite {
 public:
  // Over `rect` of `texture` (clipped to it), pivot 0..1 from the bottom-left.
  static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, PixelRect rect, Vec2 pivot,
                                        float pixelsPerUnit, std::string name = {});

  const std::string& Name() const { return name_; }
  Texture2D& Texture() const { return *texture_; }
  const std::shared_ptr<Texture2D>& SharedTexture() const { return texture_; }
  const PixelRect& Rect() const { return rect_; }
  Vec2 Pivot() const { return pivot_; }
  float PixelsPerUnit() const { return pixelsPerUnit_; }

 private:
  Sprite() = default;
  std::string name_;
  std::shared_ptr<Texture2D> texture_;
  PixelRect rect_;
  Vec2 pivot_{0.5f, 0.5f};
  float pixelsPerUnit_ = 100;
};

// Sprites/<name>.svg (rasterised at its declared size: one pixel per SVG pixel) or .png under the
// asset root, read into a texture of its own; nullptr when there is no such picture (warned).
// Pictures still held elsewhere are shared rather than read again.
std::shared_ptr<Sprite> LoadSprite(const std::filesystem::path& assetRoot, const std::string& name, Vec2 pivot,
                                   float pixelsPerUnit);

}  // namespace engine
