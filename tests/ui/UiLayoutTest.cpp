/*
 * Builds small node trees and compares the positions the UI layout computes with numbers worked
 * out by hand. One table puts rectangles through canvas layout and viewport scaling at three
 * window sizes, then maps their centres back; the other runs a frame so that a grid places its
 * children. Each table row gets a fresh world, so nothing carries over between cases.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GridLayout.h"
#include "engine/ui/RectTransform.h"

using namespace engine;

namespace {

// Inputs have y up while expected counts y down from the top, so an offset of -30 from the top
// edge comes out as y = 30. panelScale has no effect unless inPanel is set.
struct RectCase {
  const char* what;
  // The rectangle under test, and optionally a parent panel (centred 600 x 600, scaled).
  Vec2 anchorMin, anchorMax, pivot, position, sizeDelta;
  bool inPanel;
  float panelScale;
  Rect expected;  // output pixels on a 1080 x 1920 screen, y down
};

void Set(RectTransform* rt, Vec2 amin, Vec2 amax, Vec2 pivot, Vec2 pos, Vec2 size) {
  rt->AnchorMin = amin, rt->AnchorMax = amax, rt->Pivot = pivot, rt->AnchoredPosition = pos, rt->SizeDelta = size;
}

void ExpectRectNear(const Rect& a, const Rect& b) {
  EXPECT_NEAR(a.x, b.x, 0.01f);
  EXPECT_NEAR(a.y, b.y, 0.01f);
  EXPECT_NEAR(a.w, b.w, 0.01f);
  EXPECT_NEAR(a.h, b.h, 0.01f);
}

TEST(UiLayout, AnchoredRectanglesLandOnTheRightPixelsAtTwoWindowSizes) {
  const Vec2 mid{0.5f, 0.5f};
  // The strip's anchors span the full 1080, so a size delta of -40 leaves 1040; its top is 10 +
  // 200 up, hence y = 1920 - 210 = 1710. The half-scaled panel covers 300 x 300 from (390, 810),
  // and its scale also halves the box and its 10-unit offset, giving (395, 815).
  const RectCase cases[] = {
      {"centred", mid, mid, mid, {0, 0}, {200, 100}, false, 1, {440, 910, 200, 100}},
      {"pinned to the top-right corner", {1, 1}, {1, 1}, {1, 1}, {-20, -30}, {100, 50}, false, 1, {960, 30, 100, 50}},
      {"a strip stretched along the bottom", {0, 0}, {1, 0}, {0.5f, 0}, {0, 10}, {-40, 200}, false, 1,
       {20, 1710, 1040, 200}},
      {"in a panel's top-left corner", {0, 1}, {0, 1}, {0, 1}, {10, -10}, {100, 100}, true, 1, {250, 670, 100, 100}},
      {"in a panel scaled to half about its centre", {0, 1}, {0, 1}, {0, 1}, {10, -10}, {100, 100}, true, 0.5f,
       {395, 815, 50, 50}},
  };
  // Full-size portrait; a tall window (bars above and below); a wide one (bars at the sides).
  const std::pair<int, int> windows[] = {{1080, 1920}, {720, 1440}, {1200, 1600}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    World world;
    Node* canvasNode = world.CreateNode("Canvas");
    auto* canvas = canvasNode->AddComponent<Canvas>();
    Node* parent = canvasNode;
    if (c.inPanel) {
      parent = world.CreateNode("Panel", canvasNode);
      Set(parent->AddComponent<RectTransform>(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {600, 600});
      parent->SetLocalScale({c.panelScale, c.panelScale, 1});
    }
    Node* n = world.CreateNode("Box", parent);
    auto* rt = n->AddComponent<RectTransform>();
    Set(rt, c.anchorMin, c.anchorMax, c.pivot, c.position, c.sizeDelta);
    for (auto [w, h] : windows) {
      SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
      const Viewport vp = FitAspect(w, h);
      // Expected values assume a 1080-wide view. At 720 x 1440 the scale is 2/3 and the bar adds
      // 80, so the centred box's top goes from 910 to about 686.7.
      const float s = vp.w / 1080.f;
      ExpectRectNear(rt->ScreenRect(vp), {vp.x + c.expected.x * s, vp.y + c.expected.y * s, c.expected.w * s,
                                          c.expected.h * s});
      // And back: the rectangle's centre on screen is its centre on the canvas.
      const Rect screen = rt->ScreenRect(vp);
      const Vec2 back = canvas->ToCanvas(screen.Center(), vp);
      EXPECT_NEAR(back.x, rt->CanvasRect().Center().x, 0.01f);
      EXPECT_NEAR(back.y, rt->CanvasRect().Center().y, 0.01f);
    }
  }
}

TEST(UiLayout, ViewportFitsNineBySixteenWithWholePixelBars) {
  EXPECT_EQ(FitAspect(1080, 1920), (Viewport{0, 0, 1080, 1920}));
  EXPECT_EQ(FitAspect(720, 1440), (Viewport{0, 80, 720, 1280}));
  EXPECT_EQ(FitAspect(1200, 1600), (Viewport{150, 0, 900, 1600}));
  // 1000 * 9 / 16 is 562.5, which becomes 563, leaving (1001 - 563) / 2 = 219 at the left.
  EXPECT_EQ(FitAspect(1001, 1000), (Viewport{219, 0, 563, 1000}));
}

TEST(GridLayout, PlacesShownChildrenInRowsAndClosesUpOverHiddenOnes) {
  struct Case {
    const char* what;
    int columns;
    bool keepHidden;
    std::vector<Vec2> expected;  // children 0..4; child 1 is hidden
  };
  // A slot lies at x = 10 + 84 * column and y = 5 - 100 * row; zero columns means a single row. A
  // skipped hidden child stays at its starting {500, 500}. With its slot kept it is placed as
  // well, which moves child 4 to row 2, y = -195.
  const Case cases[] = {
      {"one row closes up", 0, false, {{10, 5}, {500, 500}, {94, 5}, {178, 5}, {262, 5}}},
      {"two columns wrap downwards", 2, false, {{10, 5}, {500, 500}, {94, 5}, {10, -95}, {94, -95}}},
      {"a hidden child keeps its slot", 2, true, {{10, 5}, {94, 5}, {10, -95}, {94, -95}, {10, -195}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    World world;
    Node* grid = world.CreateNode("Grid");
    std::vector<RectTransform*> cells;
    for (int i = 0; i < 5; ++i) {
      cells.push_back(world.CreateNode("Cell " + std::to_string(i), grid)->AddComponent<RectTransform>());
      cells.back()->AnchoredPosition = {500, 500};
    }
    world.CreateNode("No rectangle", grid);  // not a cell
    cells[1]->GetNode()->SetActive(false);
    auto* layout = grid->AddComponent<GridLayout>();
    layout->Origin = {10, 5};
    layout->Step = {84, 100};
    layout->Columns = c.columns;
    layout->KeepHiddenSlots = c.keepHidden;
    world.Frame(0.02f);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(cells[i]->AnchoredPosition, c.expected[i]) << i;
  }
}

}  // namespace
