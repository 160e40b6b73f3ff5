// The game scene as drawn offscreen at a phone's and a desktop's shape, and the stage-clear
// close-up: where the rink, the arena round it and the celebrating figure land in the picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/GameSupport.h"
#include "core/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Viewport.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "flow/GameManager.h"
#include "engine/ui/Joystick.h"
#include "gameplay/stage/Attack.h"
#include "gameplay/camera/CameraContoller.h"
#include "gameplay/DrawnApp.h"
#include "gameplay/stage/Game.h"
#include "gameplay/figures/Player.h"
#include "gameplay/PictureFootprint.h"

using namespace rr;

namespace {

using rr_test::Box;

class CameraPictureTest : public ::testing::Test {
 protected:
  void Start(int width, int height) {
    drawn = std::make_unique<rr_test::DrawnApp>("rr-camera-picture", width, height);
    // A returning player: no hint over the rink.
    Prefs::SetInt("Hint Puck", 1);
    ASSERT_TRUE(drawn->Start());
    gm = GameManager::Instance();
    ASSERT_NE(gm, nullptr);
    gm->GoToState(AppState::StageSelection, true, 0);
    drawn->Advance(0.1);
    gm->GoToState(AppState::Game, true, 0);
    drawn->Advance(0.6);
    camera = drawn->app->World().FindObjectOfType<engine::Camera>(false);
    ASSERT_NE(camera, nullptr);
  }
  engine::PixelImage Picture() { return drawn->sdl->Capture(drawn->app->World()); }
  engine::Vec2 OnScreen(float x, float y) const {
    return camera->WorldToScreen({x, y, 0}, {0, 0, static_cast<float>(drawn->width), static_cast<float>(drawn->height)});
  }
  // What the figure covers in the picture.
  Box Footprint(Player* figure) {
    return rr_test::Footprint(figure->GetNode(), [this] { return Picture(); });
  }

  std::unique_ptr<rr_test::DrawnApp> drawn;
  GameManager* gm = nullptr;
  engine::Camera* camera = nullptr;
};

bool SceneBackground(const rr_test::Pixel& p) {
  return rr_test::Near(p, 0, 0, 0, 8) || rr_test::Near(p, 0x1B, 0x2A, 0x3A, 8);
}

TEST_F(CameraPictureTest, TheWholeRinkIsAsTallOrAsWideAsTheScreenAllowsWithTheArenaRoundIt) {
  const struct {
    int width, height;
  } shapes[] = {{1080, 1920}, {1920, 1080}};
  for (const auto& shape : shapes) {
    SCOPED_TRACE(std::to_string(shape.width) + "x" + std::to_string(shape.height));
    Start(shape.width, shape.height);
    const engine::PixelImage img = Picture();
    ASSERT_EQ(img.width, shape.width);
    // The rink and its boards, 9.5 x 16.5 units, fill what the interface's bands at the top and
    // the bottom leave of the height (both shapes are taller than the rink is, once they are off).
    const engine::Vec2 topLeft = OnScreen(-4.75f, 8.25f), bottomRight = OnScreen(4.75f, -8.25f);
    auto* controller = CameraContoller::OfMainCamera(&drawn->app->World());
    ASSERT_NE(controller, nullptr);
    const engine::Viewport canvasArea = engine::FitAspect(shape.width, shape.height);
    const float band = canvasArea.y + controller->HudBand * canvasArea.h / engine::kCanvasHeight;
    const float bottomBand =
        shape.height - canvasArea.y - canvasArea.h + controller->HudBandBottom * canvasArea.h / engine::kCanvasHeight;
    EXPECT_GT(controller->HudBand, 0);
    EXPECT_GT(controller->HudBandBottom, 0);
    EXPECT_GE(topLeft.x, -1);
    EXPECT_LE(bottomRight.x, shape.width + 1);
    EXPECT_NEAR(topLeft.x + bottomRight.x, shape.width, 1);  // centred across
    EXPECT_NEAR(topLeft.y, band, 1);
    EXPECT_NEAR(bottomRight.y, shape.height - bottomBand, 1);
    if (shape.width > shape.height) {
      // The stands at either side, never bars of the background.
      for (int x0 : {0, static_cast<int>(bottomRight.x) + 40}) {
        int background = 0, all = 0;
        for (int y = 0; y < img.height; y += 4)
          for (int x = x0; x < x0 + 300 && x < img.width; x += 4, ++all) background += SceneBackground(img.At(x, y));
        EXPECT_LT(background, all / 20) << "the side from x " << x0;
      }
    }
    // The joystick sits over the puck, and a press there takes it: pointers reach the canvas
    // through its 9:16 area while the camera sees the whole screen.
    auto* stage = dynamic_cast<Attack*>(Game::InstanceIfAny());
    ASSERT_NE(stage, nullptr);
    ASSERT_NE(stage->CurrentPuck(), nullptr);
    engine::Node* joysticks = GameSupport::Find(GameSupport::OBJECT_JOYSTICKS);
    ASSERT_TRUE(joysticks && joysticks->ChildCount() > 0);
    engine::Node* stick = joysticks->Children()[0];
    const engine::Vec3 puck = stage->CurrentPuck()->GetNode()->Position();
    const engine::Vec2 puckOnScreen = OnScreen(puck.x, puck.y);
    const engine::Viewport area = engine::FitAspect(shape.width, shape.height);
    const engine::Vec2 centre = stick->GetComponent<engine::RectTransform>()->ScreenRect(area).Center();
    EXPECT_NEAR(centre.x, puckOnScreen.x, 2);
    EXPECT_NEAR(centre.y, puckOnScreen.y, 2);
    drawn->sdl->Input().InjectPointer(drawn->app->World(), {engine::PointerPhase::Down, engine::kMousePointer, centre});
    drawn->Advance(0.05);
    EXPECT_TRUE(stick->GetComponent<engine::Joystick>()->Held());
    drawn->sdl->Input().InjectPointer(drawn->app->World(), {engine::PointerPhase::Up, engine::kMousePointer, centre});
    drawn.reset();
  }
}

TEST_F(CameraPictureTest, TheStageClearCloseUpShowsTheFigureLargerAndClearOfTheCardsButtons) {
  Start(540, 960);
  engine::Node* stage = Game::InstanceIfAny() ? Game::InstanceIfAny()->GetNode() : nullptr;
  ASSERT_NE(stage, nullptr);
  std::vector<Player*> figures = stage->GetComponentsInChildren<Player>();
  ASSERT_FALSE(figures.empty());
  std::vector<int> inPlay;
  for (Player* figure : figures) inPlay.push_back(Footprint(figure).pixels);

  gm->GoToState(AppState::StageClear, true, 0);
  drawn->Advance(1.5);
  // The figure the screen brought forward is the one moved over the dialog.
  size_t chosen = figures.size();
  for (size_t i = 0; i < figures.size(); ++i)
    for (auto* s : figures[i]->GetNode()->GetComponentsInChildren<engine::SpriteRenderer>())
      if (s->SortingLayer == "UI") chosen = i;
  ASSERT_LT(chosen, figures.size());
  const Box close = Footprint(figures[chosen]);
  EXPECT_GT(close.pixels, inPlay[chosen] * 2) << "in play " << inPlay[chosen] << " pixels";

  engine::Node* dialog = GameSupport::Find(GameSupport::OBJECT_WIN_DIALOG);
  ASSERT_NE(dialog, nullptr);
  auto* canvas = GameSupport::Find<engine::Canvas>(GameSupport::OBJECT_CANVAS);
  ASSERT_NE(canvas, nullptr);
  const engine::Viewport area = engine::FitAspect(drawn->width, drawn->height);
  std::vector<engine::Button*> buttons = dialog->GetComponentsInChildren<engine::Button>();
  ASSERT_FALSE(buttons.empty());
  for (engine::Button* button : buttons) {
    auto* rect = button->GetComponent<engine::RectTransform>();
    ASSERT_NE(rect, nullptr);
    const engine::Rect onScreen = canvas->ToScreen(rect->CanvasRect(), area);
    EXPECT_FALSE(close.Overlaps(onScreen)) << button->GetNode()->Name();
  }
}

}  // namespace
