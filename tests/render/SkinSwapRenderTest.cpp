// The colour table of a material, drawn: skin pixels (palette values 232 and 194, the red
// channel) take the table's colours on every drawing path, other pixels keep theirs, and the
// recoloured picture is made once per table upload.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "render/SdlTestSupport.h"
#include "teams/SkinController.h"

using namespace engine;
using rr::SkinController;
using rr_test::Near;

namespace {

constexpr int kSkin[3] = {0xE8, 0xB4, 0x8C};
constexpr int kBorder[3] = {0xC2, 0x7A, 0x5A};
constexpr int kOtherRed[3] = {0xE8, 0x00, 0x00};
constexpr int kBlue[3] = {0x30, 0x60, 0xC0};
constexpr int kOtherSkin[3] = {0x96, 0x5a, 0x41};
constexpr int kOtherBorder[3] = {0x40, 0x23, 0x20};
constexpr int kBackground[3] = {51, 51, 51};

// The swatch's four columns at these fractions of its width.
constexpr float kColumns[4] = {0.15f, 0.40f, 0.60f, 0.85f};

struct Expected {
  const int* skin;
  const int* border;
  const int* otherRed;
  const int* blue;
};

// 90 x 160 of a 9 x 16 unit view: 10 pixels per unit, world (0, 0) at pixel (45, 80).
class SkinSwapRenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rr_test::PrepareSdl();
    renderer = SdlRenderer::CreateOffscreen(90, 160, RR_TEST_FIXTURES "/skin");
    ASSERT_NE(renderer, nullptr);
    Node* cameraNode = world.CreateNode("Camera");
    cameraNode->SetLocalPosition({0, 0, -10});
    cameraNode->AddComponent<Camera>()->BackgroundColor = {0.2f, 0.2f, 0.2f, 1};
  }

  // The swatch, 8 x 8 units, under a skin controller.
  SkinController* AddSwatch(float rotation = 0, Color tint = {}) {
    swatch = world.CreateNode("Head");
    swatch->SetLocalRotation(rotation);
    sprite = swatch->AddComponent<SpriteRenderer>();
    sprite->Sprite = "SkinSwatch";
    sprite->Size = {8, 8};
    sprite->Color = tint;
    return swatch->AddComponent<SkinController>();
  }

  // The drawn pixel at a fraction of the swatch's width, on its middle line.
  rr_test::Pixel At(const PixelImage& img, float fraction) const {
    const Vec2 p = swatch->TransformPoint({-4 + 8 * fraction, 0});
    return img.At(static_cast<int>(45 + p.x * 10), static_cast<int>(80 - p.y * 10));
  }

  void ExpectColumns(const PixelImage& img, const Expected& want, float scale = 1) {
    const int* columns[4] = {want.skin, want.border, want.otherRed, want.blue};
    for (int i = 0; i < 4; ++i) {
      const int* c = columns[i];
      EXPECT_TRUE(Near(At(img, kColumns[i]), static_cast<int>(c[0] * scale), static_cast<int>(c[1] * scale),
                       static_cast<int>(c[2] * scale)))
          << "column " << i;
    }
    EXPECT_TRUE(Near(img.At(2, 2), kBackground[0], kBackground[1], kBackground[2]));
  }

  World world;
  std::unique_ptr<SdlRenderer> renderer;
  Node* swatch = nullptr;
  SpriteRenderer* sprite = nullptr;
};

const Expected kPlain{kSkin, kBorder, kOtherRed, kBlue};
const Expected kSwapped{kOtherSkin, kOtherBorder, kOtherSkin, kBlue};

TEST_F(SkinSwapRenderTest, SwapColorsRedrawsTheSkinPixelsAndLeavesTheRest) {
  SkinController* skin = AddSwatch();
  ExpectColumns(renderer->Capture(world, 90, 160), kPlain);
  skin->SwapColors();
  const PixelImage swapped = renderer->Capture(world, 90, 160);
  ExpectColumns(swapped, kSwapped);
  if (const char* out = std::getenv("RR_SKIN_SHOT")) swapped.SavePng(out);

  skin->ClearAllSpritesColors();
  ExpectColumns(renderer->Capture(world, 90, 160), kPlain);
  skin->ResetAllSpritesColors();
  ExpectColumns(renderer->Capture(world, 90, 160), kPlain);
  skin->SwapColors();
  skin->SwapAllSpritesColorsTemporarily({0, 1, 0, 1});
  const int green[3] = {0, 255, 0};
  ExpectColumns(renderer->Capture(world, 90, 160), {green, green, green, green});
  skin->ResetAllSpritesColors();
  ExpectColumns(renderer->Capture(world, 90, 160), kSwapped);
}

// The table reads the picture's own colours: it goes before the tint, and before the picture is
// turned.
TEST_F(SkinSwapRenderTest, TintedAndTurnedSpritesAreSwappedToo) {
  AddSwatch(0, {0.5f, 0.5f, 0.5f, 1})->SwapColors();
  ExpectColumns(renderer->Capture(world, 90, 160), kSwapped, 0.5f);
  world.Destroy(swatch);

  AddSwatch(30)->SwapColors();
  const PixelImage turned = renderer->Capture(world, 90, 160);
  EXPECT_TRUE(Near(At(turned, kColumns[0]), kOtherSkin[0], kOtherSkin[1], kOtherSkin[2]));
  EXPECT_TRUE(Near(At(turned, kColumns[3]), kBlue[0], kBlue[1], kBlue[2]));
}

// Smoothed edges between skin, its outline, the hair and the background blend the new colours:
// no pixel keeps a trace of the light skin or its outline (red 170 and up here).
TEST_F(SkinSwapRenderTest, SmoothedEdgesOfASwappedFaceLeaveNoRingOfTheOldSkin) {
  for (float rotation : {0.f, 30.f}) {
    SkinController* skin = AddSwatch(rotation);
    sprite->Sprite = "SkinFace";
    skin->SwapColors();
    const PixelImage img = renderer->Capture(world, 90, 160);
    int light = 0, swapped = 0;
    for (int y = 40; y < 120; ++y)
      for (int x = 5; x < 85; ++x) {
        const rr_test::Pixel p = img.At(x, y);
        light += p[0] >= 170;
        swapped += Near(p, kOtherSkin[0], kOtherSkin[1], kOtherSkin[2], 2);
      }
    EXPECT_EQ(light, 0) << "turned " << rotation;
    EXPECT_GT(swapped, 1000) << "turned " << rotation;
    world.Destroy(swatch);
  }
}

TEST(SvgWithPalette, ColoursWhoseRedIsASetEntryAreReplacedAndReferencesKept) {
  SwapPalette palette;
  palette.set[0xE8] = palette.set[0x11] = true;
  palette.argb[0xE8] = 0xFF965A41;
  palette.argb[0x11] = 0xFF010203;
  const std::pair<const char*, const char*> cases[] = {
      {R"x(<rect fill="#E8B48C"/>)x", R"x(<rect fill="#965a41"/>)x"},
      {R"x(<rect style="fill:#e80000;stroke:#123"/>)x", R"x(<rect style="fill:#965a41;stroke:#010203"/>)x"},
      {R"x(<stop stop-color="rgb(232, 1, 2)"/>)x", R"x(<stop stop-color="#965a41"/>)x"},
      {R"x(<rect fill="#3060C0" stroke="rgb(48,0,0)"/>)x", R"x(<rect fill="#3060C0" stroke="rgb(48,0,0)"/>)x"},
      {R"x(<rect fill="url(#e8b48c)"/><use href="#e8e"/>)x", R"x(<rect fill="url(#e8b48c)"/><use href="#e8e"/>)x"},
      {R"x(<rect fill="#E8B48CFF" id="e8b48c-part"/>)x", R"x(<rect fill="#E8B48CFF" id="e8b48c-part"/>)x"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(SvgWithPalette(in, palette), out) << in;
}

TEST_F(SkinSwapRenderTest, TheRecolouredPictureIsMadeOncePerTableUpload) {
  SkinController* skin = AddSwatch();
  skin->SwapColors();
  renderer->Capture(world, 90, 160);
  const int made = renderer->Sprites().VariantsMade();
  for (int i = 0; i < 3; ++i) renderer->Capture(world, 90, 160);
  EXPECT_EQ(renderer->Sprites().VariantsMade(), made);
  skin->SwapColors({rr::SwapIndex::Skin}, {{0, 0, 1, 1}});
  const PixelImage changed = renderer->Capture(world, 90, 160);
  EXPECT_EQ(renderer->Sprites().VariantsMade(), made + 1);
  EXPECT_TRUE(Near(At(changed, kColumns[0]), 0, 0, 255));
}

TEST_F(SkinSwapRenderTest, AnImageWithItsOwnTableIsSwappedAndOthersSharingTheSpriteAreNot) {
  Node* canvasNode = world.CreateNode("Canvas");
  canvasNode->AddComponent<Canvas>();
  Image* images[2];
  const Vec2 halves[2][2] = {{{0, 0}, {1, 0.5f}}, {{0, 0.5f}, {1, 1}}};  // bottom, top
  for (int i = 0; i < 2; ++i) {
    Node* n = world.CreateNode("Face", canvasNode);
    auto* rt = n->AddComponent<RectTransform>();
    rt->AnchorMin = halves[i][0], rt->AnchorMax = halves[i][1], rt->SizeDelta = {0, 0};
    images[i] = n->AddComponent<Image>();
    images[i]->Sprite = "SkinSwatch";
  }
  images[0]->GetNode()->AddComponent<SkinController>()->SwapColors();
  const PixelImage img = renderer->Capture(world, 90, 160);
  const int y[2] = {120, 40};  // the bottom image, the top one
  const Expected want[2] = {kSwapped, kPlain};
  for (int i = 0; i < 2; ++i) {
    const int* columns[4] = {want[i].skin, want[i].border, want[i].otherRed, want[i].blue};
    for (int c = 0; c < 4; ++c)
      EXPECT_TRUE(Near(img.At(static_cast<int>(90 * kColumns[c]), y[i]), columns[c][0], columns[c][1], columns[c][2]))
          << "image " << i << " column " << c;
  }
}

// A sprite made from pixels shows at its own pivot and scale, sharp with point filtering,
// follows its texture's uploads, and gives way when the renderer is told another name.
TEST_F(SkinSwapRenderTest, RuntimeSpritesAreDrawnAndFollowTheirTexture) {
  auto texture = std::make_shared<Texture2D>(2, 1, TextureFilter::Point);
  texture->SetPixel32(0, 0, {255, 0, 0, 255});
  texture->SetPixel32(1, 0, {0, 0, 255, 255});
  texture->Apply();
  Node* n = world.CreateNode("Runtime");
  auto* s = n->AddComponent<SpriteRenderer>();
  s->SetSprite(Sprite::Create(texture, {0, 0, 2, 1}, {0, 0}, 0.5f, "Made"));  // 4 x 2 units from (0, 0)
  EXPECT_EQ(s->Sprite, "Made");

  PixelImage img = renderer->Capture(world, 90, 160);
  EXPECT_TRUE(Near(img.At(55, 70), 255, 0, 0));
  EXPECT_TRUE(Near(img.At(64, 70), 255, 0, 0));
  EXPECT_TRUE(Near(img.At(66, 70), 0, 0, 255));
  EXPECT_TRUE(Near(img.At(42, 70), 51, 51, 51));   // left of the pivot
  EXPECT_TRUE(Near(img.At(55, 58), 51, 51, 51));   // above its two units

  texture->SetPixel32(1, 0, {0, 255, 0, 255});
  EXPECT_TRUE(Near(renderer->Capture(world, 90, 160).At(66, 70), 0, 0, 255));  // not applied yet
  texture->Apply();
  EXPECT_TRUE(Near(renderer->Capture(world, 90, 160).At(66, 70), 0, 255, 0));

  // Pixels with no SVG behind them take the table pixel by pixel.
  texture->SetPixel32(0, 0, {232, 10, 10, 255});
  texture->Apply();
  n->AddComponent<SkinController>()->SwapColors();
  img = renderer->Capture(world, 90, 160);
  EXPECT_TRUE(Near(img.At(55, 70), kOtherSkin[0], kOtherSkin[1], kOtherSkin[2]));
  EXPECT_TRUE(Near(img.At(66, 70), 0, 255, 0));

  s->Sprite = "SkinSwatch";
  EXPECT_EQ(s->RuntimeSprite(), nullptr);
  img = renderer->Capture(world, 90, 160);
  // The swatch, 1 unit, centred, with the same table.
  EXPECT_TRUE(Near(img.At(44, 80), kOtherBorder[0], kOtherBorder[1], kOtherBorder[2]));
}

}  // namespace
