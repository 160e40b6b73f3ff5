// The pause screen on windows of every shape: its dimmed backdrop covers the whole window, not
// only the interface's 9:16 area, takes a tap anywhere beside the card, and the card's buttons
// still answer where they are drawn.
#include <gtest/gtest.h>

#include <string>

#include "core/Prefs.h"
#include "engine/core/Node.h"
#include "engine/render/PixelImage.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "flow/GameManager.h"
#include "gameplay/DrawnApp.h"

using namespace rr;

namespace {

// Mean of the colour channels over a square of the picture.
double Brightness(const engine::PixelImage& img, int x0, int y0, int side) {
  double sum = 0;
  for (int y = y0; y < y0 + side; ++y)
    for (int x = x0; x < x0 + side; ++x) {
      const auto p = img.At(x, y);
      sum += p[0] + p[1] + p[2];
    }
  return sum / (3.0 * side * side);
}

TEST(DialogShapesTest, ThePauseBackdropCoversTheWholeWindowAndItsButtonsAnswerAtEveryShape) {
  const struct {
    const char* name;
    int width, height;
  } shapes[] = {{"16:9", 640, 360}, {"4:3", 480, 360}, {"1:1", 400, 400}, {"9:20", 270, 600}};
  for (const auto& shape : shapes) {
    SCOPED_TRACE(shape.name);
    rr_test::DrawnApp drawn(std::string("rr-dialog-shapes-") + std::to_string(shape.width), shape.width, shape.height);
    Prefs::SetInt("Hint Puck", 1);
    ASSERT_TRUE(drawn.Start());
    GameManager* gm = GameManager::Instance();
    ASSERT_NE(gm, nullptr);
    gm->GoToState(AppState::StageSelection, true, 0);
    drawn.Advance(0.1);
    gm->GoToState(AppState::Game, true, 0);
    drawn.Advance(0.3);
    engine::World& world = drawn.app->World();
    const engine::PixelImage playing = drawn.sdl->Capture(world);
    gm->Pause();
    drawn.Advance(0.1);
    ASSERT_TRUE(gm->IsPaused);
    const engine::PixelImage paused = drawn.sdl->Capture(world);

    // The corners lie outside the 9:16 area at all these shapes.
    const engine::Viewport area = engine::FitAspect(shape.width, shape.height);
    const int side = 8;
    const struct {
      int x, y;
    } corners[] = {{0, 0}, {shape.width - side, shape.height - side}};
    for (const auto& corner : corners) {
      SCOPED_TRACE(std::to_string(corner.x) + "," + std::to_string(corner.y));
      const engine::Vec2 point{corner.x + side / 2.f, corner.y + side / 2.f};
      ASSERT_FALSE(area.Contains(point));
      EXPECT_LT(Brightness(paused, corner.x, corner.y, side), Brightness(playing, corner.x, corner.y, side) * 0.8)
          << "dimmed";
      const auto hit = engine::UiEventSystem::HitTest(world, point, area);
      ASSERT_NE(hit.node, nullptr) << "a tap beside the card";
      EXPECT_EQ(hit.node->Path(), "Game/Canvas/Pause Dialog/Backdrop");
    }

    // Resume, tapped where it is drawn, carries the game on.
    engine::Node* resume = world.FindNode("Game/Canvas/Pause Dialog/Panel/Resume");
    ASSERT_NE(resume, nullptr);
    const engine::Vec2 at = resume->GetComponent<engine::RectTransform>()->ScreenRect(area).Center();
    drawn.sdl->Input().InjectPointer(world, {engine::PointerPhase::Down, engine::kMousePointer, at});
    drawn.sdl->Input().InjectPointer(world, {engine::PointerPhase::Up, engine::kMousePointer, at});
    drawn.Advance(0.8);
    EXPECT_FALSE(gm->IsPaused);
  }
}

}  // namespace
