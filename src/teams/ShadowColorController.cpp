/*
 * Paints a shadow sprite in darkened colours of the sweater it lies on. SetShadowColors looks up
 * the sweater's picture name in a cache and, on a miss, has BuildShadow combine the shadow art
 * with the sweater pixel by pixel. The alpha of the shadow art acts as a zone code that selects
 * how much to darken.
 */
#include "teams/ShadowColorController.h"

#include <algorithm>

#include "engine/core/FieldCodec.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture2D.h"

namespace rr {

// Being thread_local, both caches need no lock, but each thread builds and keeps its own sprites.
thread_local std::unordered_map<std::string, std::shared_ptr<engine::Sprite>> ShadowColorController::sprites;
thread_local std::unordered_map<std::string, std::shared_ptr<engine::Sprite>> ShadowColorController::shadowArt;

namespace {

// Compares squared distance over all four channels, so alpha must be 1 as well. A channel at
// 254/255 is already too far off: its square is about 0.000015.
bool IsPureWhite(const engine::Color& c) {
  const float dr = c.r - 1, dg = c.g - 1, db = c.b - 1, da = c.a - 1;
  return dr * dr + dg * dg + db * db + da * da < 9.9999994e-11f;
}

// Lowers the HSV value by `amount` with hue and saturation kept: every channel scales by the
// new value over the old (the value is the largest channel). Opaque.
engine::Color Darkened(const engine::Color& c, float amount) {
  const float value = std::max({c.r, c.g, c.b});
  const float lowered = std::max(0.f, value - amount);
  // Black has no value to scale by, so the factor is 0 and no division by zero occurs. For (0.8,
  // 0.4, 0.2) lowered by 0.15625 the factor is about 0.805, giving (0.644, 0.322, 0.161).
  const float k = value > 0 ? lowered / value : 0;
  return {c.r * k, c.g * k, c.b * k, 1};
}

}  // namespace

void ShadowColorController::Reflect(engine::Fields<ShadowColorController>& f) {
  f.Field("SweaterRenderer", &ShadowColorController::SweaterRenderer)
      .Method("SetShadowColors", &ShadowColorController::SetShadowColors);
}

void ShadowColorController::Awake() { shadowRenderer = GetComponent<engine::SpriteRenderer>(); }

std::shared_ptr<engine::Sprite> ShadowColorController::BuildShadow(const engine::Sprite& shadow,
                                                                   const engine::Sprite& sweater,
                                                                   const std::string& name) {
  const engine::PixelRect& sr = shadow.Rect();
  const engine::PixelRect& cr = sweater.Rect();
  auto texture = std::make_shared<engine::Texture2D>(sr.width, sr.height, engine::TextureFilter::Point);
  for (int y = 0; y < sr.height; ++y) {
    for (int x = 0; x < sr.width; ++x) {
      const engine::Color s = shadow.Texture().GetPixel(x + sr.x, y + sr.y);
      // A sweater smaller than the shadow reads its edge pixels (the texture clamps).
      const engine::Color c = sweater.Texture().GetPixel(x + cr.x, y + cr.y);
      // Recovers the 8-bit alpha: 40/255 * 256 is 40.16 and is cut to 40, and 60/255 * 256 is
      // 60.24 and is cut to 60.
      const int code = static_cast<int>(s.a * 256);
      if (code == 0) {
        texture->SetPixel(x, y, s);
        continue;
      }
      // Any other non-zero alpha keeps zero steps and shows the sweater colour undarkened, but
      // opaque. Pure white takes fewer steps: in the light zone its value drops by 0.078125
      // instead of 0.15625.
      int steps = 0;
      if (code == LIGHT_SHADOW_CODE) steps = IsPureWhite(c) ? 2 : 4;
      else if (code == DARK_SHADOW_CODE) steps = IsPureWhite(c) ? 3 : 6;
      texture->SetPixel(x, y, Darkened(c, static_cast<float>(steps) * VALUE_STEP));
    }
  }
  texture->Apply();
  return engine::Sprite::Create(texture, {0, 0, sr.width, sr.height}, {0.5f, 0.5f}, shadow.PixelsPerUnit(), name);
}

void ShadowColorController::SetShadowColors() {
  engine::SpriteRenderer* shadowDrawer = shadowRenderer.Get();
  engine::SpriteRenderer* sweaterDrawer = SweaterRenderer.Get();
  if (!shadowDrawer || !sweaterDrawer || sweaterDrawer->Sprite.empty()) return;
  const std::string key = sweaterDrawer->Sprite;
  auto found = sprites.find(key);
  if (found == sprites.end()) {
    auto& shadow = shadowArt[shadowDrawer->Sprite];
    // A load that gives nothing leaves an empty slot, so the next call tries again. The sprite
    // cache is likewise filled only after both pictures were found.
    if (!shadow) shadow = shadowDrawer->GetSprite();
    auto sweater = sweaterDrawer->GetSprite();
    if (!shadow || !sweater) return;
    found = sprites.emplace(key, BuildShadow(*shadow, *sweater, key + " Shadow")).first;
  }
  shadowDrawer->SetSprite(found->second);
}

}  // namespace rr
