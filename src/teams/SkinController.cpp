/*
 * Recolours a figure through a one-row lookup texture handed to its material, one pixel per
 * SwapIndex. The table is created on Awake or by the first SwapColors, whichever comes first. Two
 * copies of the colours exist: colorSwapTex is what is shown, and spriteColors is what was last
 * assigned. Temporary painting changes only the first, so ResetAllSpritesColors can restore it
 * from the second. Every batch of pixel writes ends with one Apply on the texture.
 */
#include "teams/SkinController.h"

#include <algorithm>

#include "engine/core/FieldCodec.h"
#include "engine/render/Material.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Image.h"

namespace rr {

namespace {
constexpr engine::Color kUnset{0, 0, 0, 0};

// A failed parse leaves the entry unset rather than painting the skin white.
engine::Color ParseOrUnset(const char* text) {
  engine::Color c;
  return engine::ParseHtmlColor(text, c) ? c : kUnset;
}
}  // namespace

void SkinController::Reflect(engine::Fields<SkinController>& f) {
  // SwapColors is overloaded, so the cast is needed to pick the form without arguments.
  f.Method("SwapColors", static_cast<void (SkinController::*)()>(&SkinController::SwapColors))
      .Method("ReInit", &SkinController::ReInit)
      .Method("ResetAllSpritesColors", &SkinController::ResetAllSpritesColors)
      .Method("ClearAllSpritesColors", &SkinController::ClearAllSpritesColors)
      .Method("SwapAllSpritesColorsTemporarily", &SkinController::SwapAllSpritesColorsTemporarily);
}

// A figure may swap before this object ever became active: the table is then already there.
void SkinController::Awake() {
  if (!colorSwapTex) Create();
}

void SkinController::Create() {
  skinRenderer = GetComponent<engine::SpriteRenderer>();
  image = GetComponent<engine::Image>();
  InitColorSwapTex();
}

void SkinController::InitColorSwapTex() {
  auto texture = std::make_shared<engine::Texture2D>(TABLE_SIZE, 1, engine::TextureFilter::Point);
  texture->Fill(kUnset);
  texture->Apply();
  // A sprite renderer takes precedence over an image. With neither present the table still exists
  // and accepts colours, but no material shows it.
  if (engine::SpriteRenderer* sprite = skinRenderer.Get()) {
    sprite->GetMaterial().SetTexture(engine::kSwapTextureProperty, texture);
  } else if (engine::Image* img = image.Get()) {
    // Images share materials: this one gets its own copy, so the table is its alone.
    auto copy = img->GetMaterial() ? std::make_shared<engine::Material>(*img->GetMaterial())
                                   : std::make_shared<engine::Material>();
    copy->SetTexture(engine::kSwapTextureProperty, texture);
    img->SetMaterial(std::move(copy));
  }
  // The remembered colours must match the blank texture, or a later reset would bring back colours
  // from the previous table.
  spriteColors.fill(kUnset);
  colorSwapTex = std::move(texture);
}

void SkinController::SwapColors() {
  if (!colorSwapTex) Create();
  SwapColor(static_cast<int>(SwapIndex::SkinBorder), ParseOrUnset(OTHER_SKIN_BORDER_COLOR));
  SwapColor(static_cast<int>(SwapIndex::Skin), ParseOrUnset(OTHER_SKIN_COLOR));
  colorSwapTex->Apply();
}

void SkinController::SwapColors(const std::vector<SwapIndex>& indexes, const std::vector<engine::Color>& colors) {
  if (!colorSwapTex) Create();
  // Entries are paired by position and the surplus of the longer list is ignored: three indexes
  // with two colours make two swaps. If an index repeats, its last colour stays.
  const size_t n = std::min(indexes.size(), colors.size());
  for (size_t i = 0; i < n; ++i) SwapColor(static_cast<int>(indexes[i]), colors[i]);
  colorSwapTex->Apply();
}

// Starts over with a blank table and sets only the two skin entries again. Colours given through
// the list form of SwapColors are lost and must be assigned anew.
void SkinController::ReInit() {
  InitColorSwapTex();
  SwapColors();
}

void SkinController::ResetAllSpritesColors() {
  if (!colorSwapTex) return;
  for (int i = 0; i < TABLE_SIZE; ++i) colorSwapTex->SetPixel(i, 0, spriteColors[i]);
  colorSwapTex->Apply();
}

void SkinController::ClearAllSpritesColors() {
  if (!colorSwapTex) return;
  // Unlike the temporary swap, this also wipes the remembered colours, so a reset afterwards
  // brings nothing back.
  for (int i = 0; i < TABLE_SIZE; ++i) ClearColor(i);
  colorSwapTex->Apply();
}

void SkinController::SwapAllSpritesColorsTemporarily(engine::Color color) {
  if (!colorSwapTex) return;
  // Writes past SwapColor on purpose: going through it would overwrite the colours that the reset
  // needs.
  for (int i = 0; i < TABLE_SIZE; ++i) colorSwapTex->SetPixel(i, 0, color);
  colorSwapTex->Apply();
}

void SkinController::SwapColor(int index, engine::Color color) {
  // The range check keeps a bad index out of the array. The table must already exist, and the
  // caller has to Apply once its writes are done.
  if (index < 0 || index >= TABLE_SIZE) return;
  spriteColors[index] = color;
  colorSwapTex->SetPixel(index, 0, color);
}

void SkinController::ClearColor(int index) { SwapColor(index, kUnset); }

engine::Color SkinController::ColorFromInt(int c, float alpha) {
  // Reads 0xRRGGBB and masks off the higher bits: 0xFF8000 gives red 1, green 128/255 or about
  // 0.502, and blue 0.
  return {((c >> 16) & 0xFF) / 255.f, ((c >> 8) & 0xFF) / 255.f, (c & 0xFF) / 255.f, alpha};
}

// Expects 0 to 255 per channel. Nothing is clamped, so 510 would give 2.
engine::Color SkinController::ColorFromIntRGB(int r, int g, int b) { return {r / 255.f, g / 255.f, b / 255.f, 1}; }

}  // namespace rr
