#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/platform/SdlWindow.h"

using engine::SdlWindow;
using engine::WindowGeometry;

namespace {

TEST(WindowGeometryTest, KeptPlaceIsUsedOnlyWhenItLiesOnADisplay) {
  const std::vector<SDL_Rect> displays{{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
  struct Case {
    WindowGeometry g;
    bool kept;
  } cases[] = {
      {{100, 50, 540, 960}, true},      // on the first display
      {{2000, 10, 500, 900}, true},     // on the second
      {{5000, 5000, 540, 960}, false},  // off every display (a monitor unplugged since)
      {{-900, 0, 540, 960}, false},     // its centre left of the screens
      {{0, 0, 1080, 1920}, false},      // taller than the display it is on
      {{10, 10, 0, 0}, false},          // no size
      {{10, 10, 100, 100}, false},      // below the smallest window
  };
  for (const auto& c : cases) {
    auto got = SdlWindow::OnScreen(c.g, displays);
    EXPECT_EQ(got.has_value(), c.kept) << c.g.x << "," << c.g.y << " " << c.g.width << "x" << c.g.height;
  }
  EXPECT_FALSE(SdlWindow::OnScreen({100, 50, 540, 960}, {}).has_value());
}

TEST(WindowGeometryTest, FileRoundTripsAndRefusesGarbage) {
  auto dir = std::filesystem::temp_directory_path() / "rr-window-geometry";
  std::filesystem::create_directories(dir);
  auto file = dir / "window.txt";
  ASSERT_TRUE(SdlWindow::WriteGeometry(file, {12, -34, 560, 990}));
  auto g = SdlWindow::ReadGeometry(file);
  ASSERT_TRUE(g);
  EXPECT_EQ(g->x, 12);
  EXPECT_EQ(g->y, -34);
  EXPECT_EQ(g->width, 560);
  EXPECT_EQ(g->height, 990);
  for (const char* text : {"", "12 34", "a b c d", "1e99 1 1 1"}) {
    std::ofstream(file, std::ios::trunc) << text;
    EXPECT_FALSE(SdlWindow::ReadGeometry(file).has_value()) << text;
  }
  EXPECT_FALSE(SdlWindow::ReadGeometry(dir / "missing.txt").has_value());
  std::filesystem::remove_all(dir);
}

}  // namespace
