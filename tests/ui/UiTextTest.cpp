#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/render/SdlRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "render/SdlTestSupport.h"

using namespace engine;

namespace {

// Lit pixels of a picture and their bounding box.
struct Ink {
  int count = 0;
  int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
  std::vector<bool> mask;
};

Ink InkOf(const PixelImage& img) {
  Ink ink;
  ink.mask.resize(static_cast<size_t>(img.width) * img.height);
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x)
      if (img.At(x, y)[0] > 128) {
        ++ink.count;
        ink.mask[static_cast<size_t>(y) * img.width + x] = true;
        ink.x0 = std::min(ink.x0, x), ink.y0 = std::min(ink.y0, y);
        ink.x1 = std::max(ink.x1, x), ink.y1 = std::max(ink.y1, y);
      }
  return ink;
}

// White text on the black that an empty world clears to, in a 270 x 480 picture (a quarter of
// the reference canvas).
class UiTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rr_test::PrepareSdl();
    renderer = SdlRenderer::CreateOffscreen(270, 480);
    Node* canvasNode = world.CreateNode("Canvas");
    canvasNode->AddComponent<Canvas>();
    Node* n = world.CreateNode("Label", canvasNode);
    rect = n->AddComponent<RectTransform>();
    rect->SizeDelta = {1000, 400};
    text = n->AddComponent<Text>();
    text->FontSize = 100;
  }
  Ink Draw(const std::string& value) {
    text->Value = value;
    return InkOf(renderer->Capture(world, 270, 480));
  }

  World world;
  std::unique_ptr<SdlRenderer> renderer;
  RectTransform* rect = nullptr;
  Text* text = nullptr;
};

TEST_F(UiTextTest, CyrillicTextDrawsItsOwnGlyphs) {
  Ink privet = Draw("ПРИВЕТ");
  EXPECT_GT(privet.count, 150);
  // Missing glyphs would all be the same box: different letters must make different ink.
  Ink zh = Draw("ЖЖЖЖЖЖ");
  EXPECT_GT(zh.count, 150);
  EXPECT_NE(privet.mask, zh.mask);
  EXPECT_EQ(Draw("ПРИВЕТ").mask, privet.mask);
  // Bold is heavier.
  text->Bold = true;
  EXPECT_GT(Draw("ПРИВЕТ").count, privet.count * 1.15);
}

TEST_F(UiTextTest, AlignmentPlacesTheTextInItsRectangle) {
  // The rectangle is 1000 x 400 canvas units, centred: pixels 10..260 x 190..290.
  struct Case {
    TextAlignment alignment;
    bool left, right, top, bottom;  // which edges the ink hugs (within 12 px)
  } cases[] = {
      {TextAlignment::UpperLeft, true, false, true, false},
      {TextAlignment::MiddleCenter, false, false, false, false},
      {TextAlignment::LowerRight, false, true, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(EnumName(c.alignment));
    text->Alignment = c.alignment;
    Ink ink = Draw("Ab");
    ASSERT_GT(ink.count, 0);
    EXPECT_EQ(ink.x0 - 10 < 12, c.left);
    EXPECT_EQ(260 - ink.x1 < 12, c.right);
    EXPECT_EQ(ink.y0 - 190 < 12, c.top);
    EXPECT_EQ(290 - ink.y1 < 12, c.bottom);
    if (c.alignment == TextAlignment::MiddleCenter) {
      EXPECT_NEAR((ink.x0 + ink.x1) / 2.0, 135, 4);
    }
  }
}

TEST_F(UiTextTest, WrappingBreaksLongTextAtTheRectangleWidth) {
  text->FontSize = 60;
  text->Wrap = true;
  Ink wrapped = Draw("Бросок по воротам с отскоком от борта");
  EXPECT_GE(wrapped.x0, 10);
  EXPECT_LE(wrapped.x1, 260);
  EXPECT_GT(wrapped.y1 - wrapped.y0, 25);  // more than one line of 15 px glyphs
  text->Wrap = false;
  Ink single = Draw("Бросок по воротам с отскоком от борта");
  EXPECT_LT(single.y1 - single.y0, 25);
  EXPECT_TRUE(single.x0 < 10 || single.x1 > 260);
  // A line break is honoured without wrapping too.
  Ink two = Draw("Один\nДва");
  EXPECT_GT(two.y1 - two.y0, 25);
}

TEST_F(UiTextTest, TextTexturesAreReusedAndDroppedWhenNoLongerShown) {
  Draw("0:59");
  Draw("0:59");
  EXPECT_EQ(renderer->Texts().Renders(), 1);
  constexpr size_t kBudget = 64 << 10;
  renderer->Texts().SetByteBudget(kBudget);
  for (int i = 0; i < 300; ++i) Draw("Frame " + std::to_string(i));
  // A changing label keeps no more than the budget of the texts it showed, the latest among them.
  EXPECT_LE(renderer->Texts().Bytes(), kBudget);
  EXPECT_GT(renderer->Texts().TextureCount(), 1u);
  const int renders = renderer->Texts().Renders();
  Draw("Frame 299");
  EXPECT_EQ(renderer->Texts().Renders(), renders);
  Draw("0:59");
  EXPECT_EQ(renderer->Texts().Renders(), renders + 1);
}

TEST_F(UiTextTest, ImagesFillTheirRectangleInTheirColour) {
  text->Value.clear();
  Node* n = world.CreateNode("Box", world.FindNode("Canvas"));
  auto* rt = n->AddComponent<RectTransform>();
  rt->AnchorMin = rt->AnchorMax = {0, 0};
  rt->Pivot = {0, 0};
  rt->SizeDelta = {400, 200};  // 100 x 50 px at the bottom-left
  n->AddComponent<Image>()->Color = {0, 1, 0, 1};
  PixelImage img = renderer->Capture(world, 270, 480);
  EXPECT_TRUE(rr_test::Near(img.At(50, 455), 0, 255, 0));
  EXPECT_TRUE(rr_test::Near(img.At(50, 425), 0, 0, 0));
  EXPECT_TRUE(rr_test::Near(img.At(105, 470), 0, 0, 0));
}

}  // namespace
