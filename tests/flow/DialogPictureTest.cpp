// The dialogs as drawn: the game on SDL's software renderer offscreen, as the screenshot command
// runs it, read back pixel by pixel. Places are canvas units (1080 x 1920, y up) of the layouts in
// Prefabs/Dialogs; the picture is half that size.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "Application.h"
#include "core/GameSupport.h"
#include "core/Prefs.h"
#include "engine/platform/SdlApp.h"
#include "engine/render/Camera.h"
#include "engine/animation/Animator.h"
#include "engine/render/PixelImage.h"
#include "engine/ui/Image.h"
#include "engine/render/SpriteRenderer.h"
#include "flow/GameManager.h"
#include "flow/ScreenDialog.h"
#include "gameplay/figures/Player.h"
#include "gameplay/stage/Game.h"
#include "localization/Localization.h"
#include "gameplay/DrawnApp.h"
#include "render/SdlTestSupport.h"

using namespace rr;

namespace {

constexpr int kWidth = 540, kHeight = 960;
constexpr float kScale = kWidth / 1080.f;

struct Area {
  float x, y, w, h;  // canvas units: left, bottom, size
};

class DialogPictureTest : public ::testing::Test {
 protected:
  void TearDown() override {
    Stop();
    Localization::Reset();
    Localization::SetSystemLanguageProvider({});
  }
  void Stop() {
    drawn.reset();
    app = nullptr;
    sdl = nullptr;
  }

  void Start(const std::string& systemLanguage) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    Localization::Reset();
    Localization::SetSystemLanguageProvider([systemLanguage] { return systemLanguage; });
    drawn = std::make_unique<rr_test::DrawnApp>(
        std::string("rr-dialog-picture-") + info->name() + "-" + systemLanguage, kWidth, kHeight);
    sdl = drawn->sdl.get();
    app = drawn->app.get();
    // A returning player: the puck's hint was confirmed long ago, so it neither covers the stage
    // nor holds off the pause.
    Prefs::SetInt("Hint Puck", 1);
    ASSERT_TRUE(drawn->Start());
    gm = GameManager::Instance();
    ASSERT_NE(gm, nullptr);
    gm->GoToState(AppState::StageSelection, true, 0);
    sdl->Advance(app->World(), 0.1);
    gm->GoToState(AppState::Game, true, 0);
    sdl->Advance(app->World(), 0.2);
  }
  engine::PixelImage Picture() { return sdl->Capture(app->World()); }

  // Pixels inside a canvas area that pass the test.
  static int Count(const engine::PixelImage& img, Area a, const std::function<bool(const rr_test::Pixel&)>& test) {
    int n = 0;
    const int x0 = static_cast<int>(a.x * kScale), x1 = static_cast<int>((a.x + a.w) * kScale);
    const int y0 = static_cast<int>((1920 - a.y - a.h) * kScale), y1 = static_cast<int>((1920 - a.y) * kScale);
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += test(img.At(x, y)) ? 1 : 0;
    return n;
  }
  static int Pixels(Area a) { return static_cast<int>(a.w * kScale) * static_cast<int>(a.h * kScale); }
  static bool Gold(const rr_test::Pixel& p) { return p[0] > 200 && p[1] > 160 && p[2] < 140; }
  static bool White(const rr_test::Pixel& p) { return p[0] > 220 && p[1] > 220 && p[2] > 220; }
  static bool PanelColour(const rr_test::Pixel& p) { return rr_test::Near(p, 0x1B, 0x2A, 0x3A, 16); }
  // A fingerprint of the title's glyphs: which pixels are gold.
  static std::string Shape(const engine::PixelImage& img, Area a) {
    std::string out;
    const int x0 = static_cast<int>(a.x * kScale), x1 = static_cast<int>((a.x + a.w) * kScale);
    const int y0 = static_cast<int>((1920 - a.y - a.h) * kScale), y1 = static_cast<int>((1920 - a.y) * kScale);
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) out.push_back(Gold(img.At(x, y)) ? '#' : '.');
    return out;
  }

  // Pixels of the area that differ between two pictures of the same size.
  static int Differing(const engine::PixelImage& a, const engine::PixelImage& b, Area area) {
    const int x0 = static_cast<int>(area.x * kScale), x1 = static_cast<int>((area.x + area.w) * kScale);
    const int y0 = static_cast<int>((1920 - area.y - area.h) * kScale), y1 = static_cast<int>((1920 - area.y) * kScale);
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += a.At(x, y) == b.At(x, y) ? 0 : 1;
    return n;
  }
  // The stage's figure a stage-end card brought forward, if any.
  static engine::Node* ForwardFigure() {
    Game* game = Game::InstanceIfAny();
    if (!game) return nullptr;
    for (Player* figure : game->GetNode()->GetComponentsInChildren<Player>())
      for (auto* sprite : figure->GetNode()->GetComponentsInChildren<engine::SpriteRenderer>())
        if (sprite->SortingLayer == ScreenDialog::FORWARD_SORTING_LAYER) return figure->GetNode();
    return nullptr;
  }
  // The picture as it is, and without the figure.
  std::pair<engine::PixelImage, engine::PixelImage> WithAndWithout(engine::Node* figure) {
    engine::PixelImage with = Picture();
    figure->SetActive(false);
    engine::PixelImage without = Picture();
    figure->SetActive(true);
    return {std::move(with), std::move(without)};
  }

  std::unique_ptr<rr_test::DrawnApp> drawn;
  engine::SdlApp* sdl = nullptr;
  Application* app = nullptr;
  GameManager* gm = nullptr;
};

// The win card: centre (540, 660), 920 x 1180; the title's middle 135 below its top, the
// middle star's 360.
constexpr Area kWinMargin{95, 200, 35, 900};
constexpr Area kWinTitle{110, 1070, 860, 130};
constexpr Area kStar2{470, 840, 140, 140};
constexpr Area kWinCard{80, 70, 920, 1180};
constexpr Area kAboveWinCard{0, 1250, 1080, 670};
// The pause card: centre (540, 960), 920 x 1260; the stage number's line 280 below its top.
constexpr Area kPauseMargin{95, 400, 35, 1100};
constexpr Area kPauseTitle{110, 1390, 860, 130};
constexpr Area kStageNumber{560, 1265, 300, 90};
// The pause button in the top right corner, 136 units square, 36 from the edges.
constexpr float kPauseButtonX = 1080 - 36 - 68, kPauseButtonY = 1920 - 36 - 68;

TEST_F(DialogPictureTest, TheWinCardShowsItsTitleAndStarsInEitherLanguage) {
  std::string shapes[2];
  const char* languages[] = {"en_EN", "ru_RU"};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(languages[i]);
    Start(languages[i]);
    gm->GoToState(AppState::StageClear, true, 0);
    sdl->Advance(app->World(), 2.5);
    engine::PixelImage img = Picture();
    ASSERT_FALSE(img.Empty());
    EXPECT_GT(Count(img, kWinMargin, PanelColour), Pixels(kWinMargin) * 9 / 10);
    const int gold = Count(img, kWinTitle, Gold);
    EXPECT_GT(gold, Pixels(kWinTitle) / 20) << "the title is drawn";
    EXPECT_LT(gold, Pixels(kWinTitle) / 2) << "as letters, not a block";
    EXPECT_GT(Count(img, kStar2, Gold), Pixels(kStar2) / 4) << "the stage's stars are filled";
    shapes[i] = Shape(img, kWinTitle);
    Stop();
  }
  EXPECT_NE(shapes[0], shapes[1]) << "the Russian title is not the English one";
}

TEST_F(DialogPictureTest, TappingThePauseButtonDrawsThePauseCard) {
  Start("ru_RU");
  engine::PixelImage before = Picture();
  EXPECT_LT(Count(before, kPauseMargin, PanelColour), Pixels(kPauseMargin) / 10);

  const engine::Vec2 at{kPauseButtonX * kScale, (1920 - kPauseButtonY) * kScale};
  sdl->Input().InjectPointer(app->World(), {engine::PointerPhase::Down, engine::kMousePointer, at});
  sdl->Input().InjectPointer(app->World(), {engine::PointerPhase::Up, engine::kMousePointer, at});
  EXPECT_TRUE(gm->IsPaused);
  sdl->Advance(app->World(), 0.2);
  engine::PixelImage img = Picture();
  EXPECT_GT(Count(img, kPauseMargin, PanelColour), Pixels(kPauseMargin) * 9 / 10);
  EXPECT_GT(Count(img, kPauseTitle, Gold), Pixels(kPauseTitle) / 20);
  EXPECT_GT(Count(img, kStageNumber, White), Pixels(kStageNumber) / 30) << "the stage number 001";
}

TEST_F(DialogPictureTest, TheCloseUpFigureStaysUnderTheResultCardWhereverTheCameraPutsIt) {
  Start("en_EN");
  gm->GoToState(AppState::StageClear, true, 0);
  engine::Node* figure = ForwardFigure();
  ASSERT_NE(figure, nullptr);
  // Through the glide and zoom and after it.
  for (double step : {0.15, 0.3, 0.5, 1.5}) {
    SCOPED_TRACE("at +" + std::to_string(step) + " s");
    sdl->Advance(app->World(), step);
    const auto [with, without] = WithAndWithout(figure);
    EXPECT_EQ(Differing(with, without, kWinCard), 0) << "a figure pixel lies over the card";
  }
  const auto [with, without] = WithAndWithout(figure);
  EXPECT_GT(Differing(with, without, kAboveWinCard), 500) << "the close-up shows the figure above the card";
  // A camera that put the figure across the card's top edge, whichever way the figure faces:
  // the card still hides what lies on it.
  engine::Camera* camera = nullptr;
  for (engine::Node* root : app->World().Roots())
    if (!camera) camera = root->GetComponentInChildren<engine::Camera>();
  ASSERT_NE(camera, nullptr);
  const engine::Viewport vp{0, 0, static_cast<float>(kWidth), static_cast<float>(kHeight)};
  int shown = 0;
  for (float y : {1000.f, 1150.f, 1250.f, 1350.f}) {
    SCOPED_TRACE("figure at " + std::to_string(y));
    const engine::Vec2 at = camera->ScreenToWorld({540 * kScale, (1920 - y) * kScale}, vp);
    figure->SetPosition({at.x, at.y, figure->Position().z});
    const auto [movedWith, movedWithout] = WithAndWithout(figure);
    EXPECT_EQ(Differing(movedWith, movedWithout, kWinCard), 0) << "a figure pixel lies over the card";
    shown += Differing(movedWith, movedWithout, {0, 0, 1080, 1920});
  }
  EXPECT_GT(shown, 0) << "the figure is still drawn";
}

// Each motion ends on the still screen: the picture once it has run is the picture with the
// motion switched off and its node left as the layout has it.
TEST_F(DialogPictureTest, EveryMotionEndsOnTheStillScreen) {
  Start("en_EN");
  struct Motion {
    const char* what;
    std::function<void()> start;
    const char* node;  // the animated node, found from the roots
    std::function<void(engine::Node*)> still;
  };
  const Motion motions[] = {
      {"the pause card's opening", [&] { gm->Pause(); }, "Game/Canvas/Pause Dialog/Panel",
       [](engine::Node* n) { n->SetLocalScale({1, 1, 1}); }},
      {"a screen's arrival out of the veil", [&] { gm->GoToState(AppState::Settings, true, 0); },
       "Managers/Screen Fade Canvas/Screen Fade",
       [](engine::Node* n) { n->GetComponent<engine::Image>()->Color.a = 0; }},
  };
  for (const Motion& m : motions) {
    SCOPED_TRACE(m.what);
    m.start();
    sdl->Advance(app->World(), 0.6);
    engine::Node* node = nullptr;
    const std::string path = m.node;
    for (engine::Node* root : app->World().Roots())
      if (!node && root->Name() == path.substr(0, path.find('/'))) node = root->Find(path.substr(path.find('/') + 1));
    ASSERT_NE(node, nullptr);
    auto* animator = node->GetComponent<engine::Animator>();
    ASSERT_NE(animator, nullptr);
    const engine::PixelImage moved = Picture();
    animator->SetEnabled(false);
    m.still(node);
    const engine::PixelImage still = Picture();
    ASSERT_FALSE(moved.Empty());
    EXPECT_TRUE(moved.rgba == still.rgba);
  }
}

}  // namespace
