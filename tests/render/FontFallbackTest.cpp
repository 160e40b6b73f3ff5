// Text whose font is missing from the content, or broken there, is drawn in the face built into
// the program, and the log says so once per family.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <functional>

#include "engine/core/Log.h"
#include "engine/render/TextCache.h"
#include "render/SdlTestSupport.h"

namespace {

TEST(FontFallbackTest, AMissingOrBrokenFontStillGivesReadableText) {
  rr_test::PrepareSdl();
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
  ASSERT_NE(renderer, nullptr);
  const std::string text = "Goal! Гол!";
  const SDL_Color white{255, 255, 255, 255};
  // The shipped regular face, read from the content as usual: what the fallback must match.
  engine::TextCache shipped(renderer);
  shipped.SetRoot(RR_ASSET_DIR);
  const engine::TextTexture regular = shipped.Get(text, "DejaVuSans", 24, white, 0, engine::TextJustify::Left);
  ASSERT_GT(regular.width, 60);

  struct Case {
    const char* what;
    std::function<void(rr_test::TempAssets&)> make;
    std::string family;
    std::string logged;
  } cases[] = {
      {"no such font file", [](auto&) {}, "DejaVuSans", "(Fonts/DejaVuSans.ttf not in "},
      {"a bold family missing", [](auto&) {}, "DejaVuSans-Bold", "(Fonts/DejaVuSans-Bold.ttf not in "},
      {"a file that is not a font", [](auto& a) { a.AddFile("Fonts/Broken.ttf", "not a font at all"); }, "Broken",
       "(Fonts/Broken.ttf: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    rr_test::TempAssets assets;
    c.make(assets);
    std::vector<std::string> lines;
    const int id = engine::Logger::Subscribe([&](engine::LogLevel, const std::string& m, const std::string&) { lines.push_back(m); });
    engine::TextCache cache(renderer);
    cache.SetRoot(assets.Root());
    const engine::TextTexture got = cache.Get(text, c.family, 24, white, 0, engine::TextJustify::Left);
    cache.Get(text, c.family, 30, white, 0, engine::TextJustify::Left);  // another size: not logged again
    engine::Logger::Unsubscribe(id);
    ASSERT_NE(got.texture, nullptr);
    EXPECT_EQ(got.width, regular.width) << "the same face";
    EXPECT_EQ(got.height, regular.height);
    const bool bold = TTF_GetFontStyle(cache.Font(c.family, 24)) & TTF_STYLE_BOLD;
    EXPECT_EQ(bold, c.family.find("Bold") != std::string::npos);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("No font '" + c.family + "' " + c.logged), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("text uses the built-in face"), std::string::npos) << lines[0];
  }
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(target);
}

}  // namespace
