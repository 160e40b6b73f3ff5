// The team, bracket, legendary-game and game-info screens as drawn, in English and Russian, on
// SDL's software renderer offscreen as the screenshot command draws them. Places are canvas units
// (1080 x 1920, y up) of the scenes' layouts; the picture is half that size. Every text shown
// comes from the catalogues: capitals in English, no Latin letter left in Russian.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Application.h"
#include "core/Prefs.h"
#include "engine/core/World.h"
#include "engine/render/PixelImage.h"
#include "engine/ui/Text.h"
#include "flow/GameManager.h"
#include "flow/TournamentMode.h"
#include "gameplay/DrawnApp.h"
#include "localization/Localization.h"
#include "render/SdlTestSupport.h"

using namespace rr;

namespace {

constexpr int kWidth = 540, kHeight = 960;
constexpr float kScale = kWidth / 1080.f;

struct Area {
  const char* what;
  float x, y, w, h;  // canvas units: left, bottom, size
  std::function<bool(const rr_test::Pixel&)> test;
  int percent;  // at least this share of the area passes
};

bool Gold(const rr_test::Pixel& p) { return p[0] > 200 && p[1] > 160 && p[2] < 140; }
bool ButtonBlue(const rr_test::Pixel& p) { return p[2] > 170 && p[0] < 140; }
bool LineColour(const rr_test::Pixel& p) { return rr_test::Near(p, 0xC9, 0xD6, 0xE6, 24); }
// A dressed figure or a flag: a strong colour, or white, on the dark panels.
bool Coloured(const rr_test::Pixel& p) {
  const int hi = std::max({p[0], p[1], p[2]}), lo = std::min({p[0], p[1], p[2]});
  return hi - lo > 80 || lo > 200;
}
bool FlagRed(const rr_test::Pixel& p) { return p[0] > 180 && p[1] < 60 && p[2] < 60; }

int Count(const engine::PixelImage& img, const Area& a) {
  int n = 0;
  const int x0 = static_cast<int>(a.x * kScale), x1 = static_cast<int>((a.x + a.w) * kScale);
  const int y0 = static_cast<int>((1920 - a.y - a.h) * kScale), y1 = static_cast<int>((1920 - a.y) * kScale);
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) n += a.test(img.At(x, y)) ? 1 : 0;
  return n;
}
int Pixels(const Area& a) { return static_cast<int>(a.w * kScale) * static_cast<int>(a.h * kScale); }

struct Screen {
  AppState state;
  std::vector<Area> parts;
};

const Area kBack{"the Back button", 300, 160, 480, 100, ButtonBlue, 40};

const Screen kScreens[] = {
    {AppState::Team,
     {{"the title", 60, 1720, 960, 140, Gold, 3}, kBack,
      // Tiles: four columns 260 apart from x = 150, rows 270 apart from y = 1395; the figures stand on them.
      {"the Grasshoppers tile's figure", 100, 1345, 100, 100, Coloured, 15},
      {"the Russia tile's figure", 880, 1345, 100, 100, Coloured, 15},
      {"the USA 1980 tile's figure", 360, 535, 100, 100, Coloured, 15},
      {"the player side's selector, in gold", 170, 1610, 240, 50, Gold, 5}}},
    {AppState::Playoffs,
     {{"the title", 60, 1620, 960, 280, Gold, 3},
      {"the bracket lines", 210, 400, 90, 1120, LineColour, 4},
      {"the quarter-finals' figures", 60, 400, 120, 1120, Coloured, 5},
      {"the first quarter-final's result", 215, 1390, 80, 40, Gold, 8},
      {"the three buttons", 40, 170, 1000, 80, ButtonBlue, 30}}},
    {AppState::GameSelection,
     {{"the title", 60, 1510, 960, 140, Gold, 3}, kBack,
      {"the first game's first flag", 140, 1360, 80, 60, FlagRed, 60},
      {"the first game's year", 230, 1290, 120, 35, Gold, 8},
      {"the page arrows", 140, 460, 800, 80, ButtonBlue, 10}}},
    {AppState::GameInfo,
     {kBack,
      {"the tournament and year", 140, 1680, 800, 80, Gold, 4},
      {"the first team's historic score", 200, 1150, 140, 140, Gold, 8},
      {"the second team's historic score", 740, 1150, 140, 140, Gold, 8},
      {"the first team's figure", 170, 800, 200, 200, Coloured, 10},
      {"the second team's figure", 710, 800, 200, 200, Coloured, 10},
      {"the play-for buttons", 80, 620, 920, 80, ButtonBlue, 30}}},
};

class ScreenPictureTest : public ::testing::TestWithParam<const char*> {
 protected:
  void TearDown() override {
    drawn.reset();
    Localization::Reset();
    Localization::SetSystemLanguageProvider({});
  }
  void Start() {
    const std::string language = GetParam();
    Localization::Reset();
    Localization::SetSystemLanguageProvider([language] { return language; });
    drawn = std::make_unique<rr_test::DrawnApp>("rr-screen-picture-" + language, kWidth, kHeight);
    ASSERT_TRUE(drawn->Start());
    gm = GameManager::Instance();
    ASSERT_NE(gm, nullptr);
  }
  // Each screen as the user meets it: the bracket with the user through the quarter-final.
  void Show(AppState state) {
    gm->GoToState(state, true, 0);
    drawn->Advance(0.2);
    if (state == AppState::Playoffs) {
      const int limit = TournamentMode::SeriesLimit();
      gm->Playoffs().PlayoffCurrentResult = {limit, limit - 1};
      gm->GoToState(state, true, 0);
      drawn->Advance(0.2);
    }
    drawn->Advance(0.5);
  }
  std::vector<std::string> ShownTexts() {
    std::vector<std::string> out;
    for (engine::Node* root : drawn->app->World().Roots())
      for (engine::Text* text : root->GetComponentsInChildren<engine::Text>()) out.push_back(text->GetText());
    return out;
  }

  std::unique_ptr<rr_test::DrawnApp> drawn;
  GameManager* gm = nullptr;
};

TEST_P(ScreenPictureTest, EachScreenDrawsItsPartsAndOnlyCatalogueTexts) {
  Start();
  const bool russian = std::string(GetParam()) == "ru_RU";
  for (const Screen& screen : kScreens) {
    SCOPED_TRACE(engine::EnumName(screen.state));
    Show(screen.state);
    ASSERT_EQ(gm->GetState(), screen.state);
    engine::PixelImage img = drawn->sdl->Capture(drawn->app->World());
    ASSERT_FALSE(img.Empty());
    for (const Area& part : screen.parts)
      EXPECT_GE(Count(img, part) * 100, Pixels(part) * part.percent)
          << part.what << " is drawn (" << Count(img, part) * 100 / Pixels(part) << "%)";
    for (const std::string& text : ShownTexts()) {
      bool latin = false, lower = false;
      for (unsigned char c : text) {
        latin = latin || std::isalpha(c);
        lower = lower || std::islower(c);
      }
      if (russian) EXPECT_FALSE(latin) << "'" << text << "' is not translated";
      else EXPECT_FALSE(lower) << "'" << text << "' is not from the catalogue";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, ScreenPictureTest, ::testing::Values("en_EN", "ru_RU"),
                         [](const auto& info) { return std::string(info.param).substr(0, 2); });

}  // namespace
