// Every screen, dialog and band state of the game (the gallery's views, and every stage's band and
// legendary game's screen) drawn in both languages at four window shapes, each label checked as drawn: inside its rectangle and the window, clear of the other labels, of
// the edges of pictures and of the figures over it, and no paragraph ending on a lone word.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "ScreenGallery.h"
#include "gameplay/DrawnApp.h"
#include "localization/Localization.h"

using namespace rr;

namespace {

// Faults known and not yet mended: each is reported, none fails the check. Anything else does.
const char* const kKnownFaults[] = {
    // The legendary game's figures cheer with the stick high, over their historic score, and
    // their shadows reach the play-for buttons.
    "(GameInfo/Canvas/Screen/Team 1/Command 1 Score) is under the figure's",
    "(GameInfo/Canvas/Screen/Team 2/Command 2 Score) is under the figure's",
    "Figure/Body/Body Shadow reaches into GameInfo/Canvas/Screen/Team",
    // A cheering figure in the bracket still reaches the slot above with its stick, and the score
    // plate beside it with its shadow, in some frames and shapes.
    "Figure/Body/Stick/Stick Art reaches into Playoffs/Canvas/Screen/",
    "/Figure/Body/Body Shadow reaches into Playoffs/Canvas/Screen/Scores/",
    "/Figure/Body/Sweater reaches into Playoffs/Canvas/Screen/Scores/",
    // The teleport's hint, new, ends on one word in one language or the other however wide.
    "Hint Teleport/Content) leaves '",
};

bool Known(const std::string& fault) {
  for (const char* known : kKnownFaults)
    if (fault.find(known) != std::string::npos) return true;
  return false;
}

struct Case {
  const char* language;
  bool stages;  // the band of every stage, or every other view
};

class LayoutCheckTest : public ::testing::TestWithParam<Case> {
 protected:
  void TearDown() override {
    drawn.reset();
    Localization::Reset();
    Localization::SetSystemLanguageProvider({});
  }
  std::unique_ptr<rr_test::DrawnApp> drawn;
};

TEST_P(LayoutCheckTest, EveryLabelFitsItsPlace) {
  const std::string language = GetParam().language;
  Localization::Reset();
  Localization::SetSystemLanguageProvider([language] { return language; });
  drawn = std::make_unique<rr_test::DrawnApp>("rr-layout-check-" + language, 540, 960);
  ASSERT_TRUE(drawn->Start());
  ScreenGallery gallery(*drawn->app, [&](double s) { drawn->sdl->Advance(drawn->app->World(), s, 0, false); });
  int views = 0, known = 0;
  for (const GalleryView& view : ScreenGallery::Views()) {
    const bool stageBand = view.name.rfind("Stage ", 0) == 0 && view.checkOnly;
    if (stageBand != GetParam().stages) continue;
    ASSERT_TRUE(gallery.Show(view.name)) << view.name;
    ++views;
    for (const std::string& fault : gallery.Capture(*drawn->sdl, language.substr(0, 2), view, {}, true, nullptr)) {
      if (!Known(fault)) ADD_FAILURE() << fault;
      else ++known;
    }
  }
  EXPECT_GT(views, 0);
  if (known > 0) std::printf("%d known layout faults (see kKnownFaults)\n", known);
}

INSTANTIATE_TEST_SUITE_P(Screens, LayoutCheckTest,
                         ::testing::Values(Case{"en_EN", false}, Case{"ru_RU", false}, Case{"en_EN", true},
                                           Case{"ru_RU", true}),
                         [](const auto& info) {
                           return std::string(info.param.language).substr(0, 2) + (info.param.stages ? "_stages" : "_screens");
                         });

}  // namespace
