// Every input that ever failed a fuzz target (fuzz/regressions/<target>/) runs again here.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "fuzz/FuzzEntries.h"

namespace {

namespace fs = std::filesystem;

// Runs each kept input through the entry that belongs to its folder and expects no exception to
// come out. The table ties a folder name to its function, so a new fuzz target needs a line here.
TEST(FuzzReplayTest, EveryKeptInputStillPasses) {
  const struct {
    const char* folder;
    void (*entry)(std::string_view);
  } targets[] = {{"localization", rr::fuzz::Localization}, {"content", rr::fuzz::Content},
                 {"settings", rr::fuzz::Settings},         {"store", rr::fuzz::Store},
                 {"sprite", rr::fuzz::Sprite}};
  int replayed = 0;
  for (const auto& target : targets) {
    const fs::path folder = fs::path(RR_FUZZ_REGRESSIONS) / target.folder;
    // A missing folder fails the test, so a misspelt target cannot pass unnoticed.
    ASSERT_TRUE(fs::is_directory(folder)) << folder;
    for (const auto& entry : fs::directory_iterator(folder)) {
      // A folder holding just its README passes but adds nothing to the count.
      if (!entry.is_regular_file() || entry.path().filename() == "README") continue;
      SCOPED_TRACE(entry.path().string());
      std::ifstream in(entry.path(), std::ios::binary);
      const std::string input{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
      EXPECT_NO_THROW(target.entry(input));
      ++replayed;
    }
  }
  // Guards against a run that found no inputs at all and so proved nothing.
  EXPECT_GT(replayed, 0);
}

}  // namespace
