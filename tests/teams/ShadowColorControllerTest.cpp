/*
 * Checks how a shadow picture is recoloured from the sweater worn with it, first as a plain build
 * and then through the component. The ShadowColorBuild tests hand two sprites straight to
 * BuildShadow and read the resulting pixels back. The fixture tests link a controller on the
 * shadow's node to a separate sweater renderer, set pictures on both and call SetShadowColors,
 * which puts the built picture on the shadow renderer. No frame is run, so both pictures must be
 * in place before that call.
 */
#include "teams/ShadowColorController.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture2D.h"
#include "render/SdlTestSupport.h"

using namespace rr;
using engine::Rgba32;

namespace {

// A picture of one colour per column, `rows` rows high.
std::shared_ptr<engine::Sprite> Columns(const std::string& name, std::initializer_list<Rgba32> columns, int rows = 1) {
  // The width is the number of colours, so column x of the picture is entry x of the list and
  // results can be compared by index.
  auto texture = std::make_shared<engine::Texture2D>(static_cast<int>(columns.size()), rows);
  int x = 0;
  for (const Rgba32& c : columns) {
    for (int y = 0; y < rows; ++y) texture->SetPixel32(x, y, c);
    ++x;
  }
  texture->Apply();
  return engine::Sprite::Create(texture, {0, 0, texture->Width(), rows}, {0.5f, 0.5f}, 100, name);
}

Rgba32 Shade(int alpha) { return {0, 0, 0, static_cast<uint8_t>(alpha)}; }

// Only the 8-bit alphas 40 and 60 mark shadow zones; every other visible shadow pixel takes the
// sweater colour as it is, and white sweater parts darken half as much.
TEST(ShadowColorBuild, AlphaCodesDarkenTheSweaterByValueSteps) {
  // Alphas 39 and 41 stand beside 40 to show that the code must match exactly and is not a range.
  // Two rows are needed because the sweater is coloured in row 0 and white in row 1.
  const auto shadow = Columns("Shadow", {{10, 20, 30, 0}, Shade(39), Shade(40), Shade(41), Shade(60), Shade(255)}, 2);
  auto sweaterTexture = std::make_shared<engine::Texture2D>(6, 2);
  for (int x = 0; x < 6; ++x) {
    sweaterTexture->SetPixel32(x, 0, {200, 100, 50, 255});
    sweaterTexture->SetPixel32(x, 1, {255, 255, 255, 255});
  }
  const auto sweater = engine::Sprite::Create(sweaterTexture, {0, 0, 6, 2}, {0.5f, 0.5f}, 100, "Sweater");

  const auto built = ShadowColorController::BuildShadow(*shadow, *sweater, "Built");
  ASSERT_NE(built, nullptr);
  EXPECT_EQ(built->Rect(), (engine::PixelRect{0, 0, 6, 2}));
  EXPECT_EQ(built->Texture().Filter(), engine::TextureFilter::Point);
  // The invisible first pixel comes back unchanged, colour included. Alpha 40 takes 4 steps of 10
  // off the brightest channel and scales the others along: 200 becomes 160, a factor of 0.8, so
  // 100 and 50 become 80 and 40. Alpha 60 takes 6 steps: 200 becomes 140, a factor of 0.7, giving
  // 70 and 35.
  const Rgba32 coloured[6] = {{10, 20, 30, 0},    {200, 100, 50, 255}, {160, 80, 40, 255},
                              {200, 100, 50, 255}, {140, 70, 35, 255},  {200, 100, 50, 255}};
  // Half the darkening on white is 20 for alpha 40, leaving 235, and 30 for alpha 60, leaving 225.
  const Rgba32 white[6] = {{10, 20, 30, 0},       {255, 255, 255, 255}, {235, 235, 235, 255},
                           {255, 255, 255, 255}, {225, 225, 225, 255}, {255, 255, 255, 255}};
  for (int x = 0; x < 6; ++x) {
    EXPECT_EQ(built->Texture().AppliedPixel32(x, 0), coloured[x]) << "column " << x;
    EXPECT_EQ(built->Texture().AppliedPixel32(x, 1), white[x]) << "column " << x;
  }
}

// A shadow over a rectangle of a larger texture reads its own rectangle and the sweater's.
TEST(ShadowColorBuild, ReadsBothPicturesWithinTheirRectangles) {
  auto sheet = std::make_shared<engine::Texture2D>(4, 3);
  sheet->SetPixel32(2, 1, Shade(40));
  sheet->SetPixel32(3, 1, Shade(60));
  sheet->Apply();
  // The rectangle starts at column 2, row 1, so it covers exactly the two shades set above; the
  // built picture is addressed from 0, 0 again.
  const auto shadow = engine::Sprite::Create(sheet, {2, 1, 2, 1}, {0.5f, 0.5f}, 50, "Shadow");
  auto cloth = std::make_shared<engine::Texture2D>(3, 1);
  // Red lies left of the sweater's rectangle: a build that read from the texture's origin would
  // bring red into the first pixel.
  cloth->SetPixel32(0, 0, {255, 0, 0, 255});
  cloth->SetPixel32(1, 0, {0, 0, 255, 255});
  cloth->SetPixel32(2, 0, {0, 0, 255, 255});
  const auto sweater = engine::Sprite::Create(cloth, {1, 0, 2, 1}, {0.5f, 0.5f}, 50, "Sweater");

  const auto built = ShadowColorController::BuildShadow(*shadow, *sweater, "Built");
  EXPECT_EQ(built->PixelsPerUnit(), 50);
  EXPECT_EQ(built->Texture().AppliedPixel32(0, 0), (Rgba32{0, 0, 215, 255}));  // 255 less 4 steps
  EXPECT_EQ(built->Texture().AppliedPixel32(1, 0), (Rgba32{0, 0, 195, 255}));  // 255 less 6 steps
}

class ShadowColorControllerTest : public ::testing::Test {
 protected:
  // A figure: a sweater and, on its own node, a shadow with the controller.
  struct Figure {
    engine::SpriteRenderer* sweater;
    engine::SpriteRenderer* shadow;
    ShadowColorController* controller;
  };
  Figure AddFigure() {
    Figure f;
    f.sweater = world.CreateNode("Sweater")->AddComponent<engine::SpriteRenderer>();
    engine::Node* shadowNode = world.CreateNode("Shadow");
    f.shadow = shadowNode->AddComponent<engine::SpriteRenderer>();
    f.controller = shadowNode->AddComponent<ShadowColorController>();
    f.controller->SweaterRenderer = f.sweater;
    return f;
  }

  // The order of these members matters: resources takes the root of assets and world points at
  // resources, so they are built in this order and destroyed in reverse.
  rr_test::TempAssets assets;
  engine::Resources resources{assets.Root()};
  engine::World world{&resources};
};

// The map is keyed by the sweater picture's name alone: a later figure wearing a sweater of
// that name gets the shadow built for the first, whatever its own shadow art.
TEST_F(ShadowColorControllerTest, FiguresWithTheSameSweaterNameShareTheFirstBuiltShadow) {
  const std::string sweaterName = "Kits/Shared Name Test Sweater";
  Figure first = AddFigure(), second = AddFigure(), third = AddFigure();
  first.sweater->SetSprite(Columns(sweaterName, {{200, 100, 50, 255}}));
  // Built from its own pictures, this green sweater with alpha 60 would give 0, 195, 0, so finding
  // 160, 80, 40 on the second figure proves the sharing.
  second.sweater->SetSprite(Columns(sweaterName, {{0, 255, 0, 255}}));
  third.sweater->SetSprite(Columns("Kits/Other Name Test Sweater", {{200, 100, 50, 255}}));
  first.shadow->SetSprite(Columns("Shadow Light", {Shade(40)}));
  second.shadow->SetSprite(Columns("Shadow Dark", {Shade(60)}));
  third.shadow->SetSprite(Columns("Shadow Dark", {Shade(60)}));

  // The order of the calls decides the outcome, as the first one under a sweater name fixes the
  // picture for that name.
  for (Figure* f : {&first, &second, &third}) f->controller->SetShadowColors();

  ASSERT_NE(first.shadow->RuntimeSprite(), nullptr);
  EXPECT_EQ(second.shadow->RuntimeSprite(), first.shadow->RuntimeSprite());
  EXPECT_EQ(second.shadow->RuntimeSprite()->Texture().AppliedPixel32(0, 0), (Rgba32{160, 80, 40, 255}));
  ASSERT_NE(third.shadow->RuntimeSprite(), nullptr);
  EXPECT_NE(third.shadow->RuntimeSprite(), first.shadow->RuntimeSprite());
  // The sweater colour equals the first figure's, but the other name forces a new build, here with
  // alpha 60.
  EXPECT_EQ(third.shadow->RuntimeSprite()->Texture().AppliedPixel32(0, 0), (Rgba32{140, 70, 35, 255}));
}

// Covers three kinds of missing input: a sweater renderer without a picture, picture names with no
// file behind them, and no sweater renderer at all.
TEST_F(ShadowColorControllerTest, MissingPicturesLeaveTheShadowAsItIs) {
  Figure noSweaterPicture = AddFigure();
  noSweaterPicture.shadow->Sprite = "Anything";
  noSweaterPicture.controller->SetShadowColors();
  EXPECT_EQ(noSweaterPicture.shadow->Sprite, "Anything");

  Figure noSuchFile = AddFigure();
  noSuchFile.sweater->Sprite = "Kits/Missing Test Sweater";
  noSuchFile.shadow->Sprite = "Missing Test Shadow";
  noSuchFile.controller->SetShadowColors();
  EXPECT_EQ(noSuchFile.shadow->Sprite, "Missing Test Shadow");
  EXPECT_EQ(noSuchFile.shadow->RuntimeSprite(), nullptr);

  Figure noSweater = AddFigure();
  noSweater.controller->SweaterRenderer = nullptr;
  noSweater.shadow->Sprite = "Anything";
  noSweater.controller->SetShadowColors();
  EXPECT_EQ(noSweater.shadow->RuntimeSprite(), nullptr);
}

// Content pictures are read at their natural size (one pixel per SVG pixel, so 100 per unit);
// fill opacities 0.1588 and 0.2369 give the 8-bit alphas 40 and 60 that mark the shadow zones.
TEST_F(ShadowColorControllerTest, ContentPicturesAreReadAtTheirNaturalSize) {
  // The file sits under Sprites/ with its extension, while the renderer below names it without
  // either. The opacities times 255 are about 40.49 and 60.41, so rounding and truncating both
  // land on the codes.
  assets.AddFile("Sprites/Natural Test Shadow.svg",
                 "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"20\">"
                 "<rect width=\"20\" height=\"20\" fill=\"#000000\" fill-opacity=\"0.1588\"/>"
                 "<rect x=\"20\" width=\"20\" height=\"20\" fill=\"#000000\" fill-opacity=\"0.2369\"/></svg>");
  // The fill is 200, 100, 50 in decimal, so the halves must match the values worked out for the
  // plain build.
  assets.AddBlock("Kits/Natural Test Sweater", 40, 20, "#c86432");
  Figure f = AddFigure();
  f.sweater->Sprite = "Kits/Natural Test Sweater";
  f.shadow->Sprite = "Natural Test Shadow";
  f.controller->SetShadowColors();

  const auto& built = f.shadow->RuntimeSprite();
  ASSERT_NE(built, nullptr);
  EXPECT_EQ(built->Rect(), (engine::PixelRect{0, 0, 40, 20}));
  EXPECT_EQ(built->PixelsPerUnit(), 100);
  // Both samples lie in the middle of their halves, well away from the border at x = 20, where
  // blending could alter the alpha.
  EXPECT_EQ(built->Texture().AppliedPixel32(10, 10), (Rgba32{160, 80, 40, 255}));
  EXPECT_EQ(built->Texture().AppliedPixel32(30, 10), (Rgba32{140, 70, 35, 255}));
  EXPECT_EQ(f.shadow->Sprite, built->Name());
}

}  // namespace
