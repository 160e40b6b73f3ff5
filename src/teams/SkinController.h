#pragma once
// Gives one sprite (or one interface image) its own 256-entry colour table: the drawing shows
// the pixels of a set palette entry in that entry's colour. Figures use it for the other skin
// tone; the table's other entries stay unset, so the rest of the picture keeps its colours.
#include <array>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Enum.h"
#include "engine/core/Math.h"

namespace engine {
class Image;
class SpriteRenderer;
class Texture2D;
}  // namespace engine

namespace rr {

// Palette values of the figure art (a pixel's red channel), and so entries of the table.
RR_ENUM(SwapIndex, SkinBorder = 194, Skin = 232)

class SkinController : public engine::Component {
  RR_OBJECT(SkinController, engine::Component)

 public:
  static constexpr int TABLE_SIZE = 256;
  static constexpr const char* OTHER_SKIN_COLOR = "#965a41";
  static constexpr const char* OTHER_SKIN_BORDER_COLOR = "#402320";

  static void Reflect(engine::Fields<SkinController>& f);

  void Awake() override;

  // The other skin tone; sets the table up first if that has not happened yet.
  void SwapColors();
  // indexes[i] takes colors[i], remembered; one upload at the end. Lists of different lengths
  // use the pairs they have in common.
  void SwapColors(const std::vector<SwapIndex>& indexes, const std::vector<engine::Color>& colors);
  // A fresh table, then the other skin tone.
  void ReInit();
  // Every entry back to its remembered colour (undoes a temporary colour).
  void ResetAllSpritesColors();
  // Every entry unset, remembered colours included.
  void ClearAllSpritesColors();
  // Every entry drawn in one colour (a flash over the whole picture) until ResetAllSpritesColors;
  // the remembered colours are kept.
  void SwapAllSpritesColorsTemporarily(engine::Color color);

  // The table as drawing sees it (nullptr before it is set up) and the remembered colours.
  const engine::Texture2D* ColorSwapTexture() const { return colorSwapTex.get(); }
  const std::array<engine::Color, TABLE_SIZE>& SpriteColors() const { return spriteColors; }

 private:
  // The creation step: find the drawn picture and set the table up.
  void Create();
  void InitColorSwapTex();
  // One entry in both the table and the remembered colours, not uploaded.
  void SwapColor(int index, engine::Color color);
  void ClearColor(int index);
  static engine::Color ColorFromInt(int c, float alpha);
  static engine::Color ColorFromIntRGB(int r, int g, int b);

  std::shared_ptr<engine::Texture2D> colorSwapTex;
  std::array<engine::Color, TABLE_SIZE> spriteColors{};
  engine::Ref<engine::SpriteRenderer> skinRenderer;
  engine::Ref<engine::Image> image;
};

}  // namespace rr
