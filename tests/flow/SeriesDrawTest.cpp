// The stages of a series over many seeds: never the first template, never the one just played,
// no repeat in a series while a fitting template is unplayed, and still every allowed one drawn.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "flow/SeriesDraw.h"

using namespace rr;

namespace {

std::vector<std::string> Stages(int count, int from = 1) {
  std::vector<std::string> out;
  for (int i = 0; i < count; ++i) out.push_back("Stage " + std::to_string(from + i));
  return out;
}

// One series: the candidates of each draw in turn (a tournament's rounds fit more or fewer).
struct Plan {
  const char* name;
  std::vector<std::vector<std::string>> draws;
};

}  // namespace

TEST(SeriesDraw, NoRepeatInASeriesWhileAFittingTemplateIsUnplayedAndNeverTwiceInARow) {
  std::vector<std::string> five = Stages(5), twelve = Stages(12), three = Stages(3);
  // The quarter-finals fit fewer templates than the final, and the other way round.
  std::vector<std::string> fewer = twelve;
  fewer.resize(6);
  const Plan plans[] = {
      {"a long series over few templates comes round again", std::vector(13, five)},
      {"seven shots over twelve", std::vector(7, twelve)},
      {"two candidates left after the first", std::vector(6, three)},
      {"rounds that fit more, then fewer", {fewer, fewer, fewer, twelve, twelve, twelve, fewer, fewer, fewer}},
  };
  for (const Plan& plan : plans) {
    SCOPED_TRACE(plan.name);
    for (uint32_t seed = 0; seed < 300; ++seed) {
      std::mt19937 random(seed);
      SeriesDraw draw;
      std::string previous;
      // Drawn in this series since every fitting one last came up.
      std::set<std::string> round;
      for (const auto& names : plan.draws) {
        const int p = draw.Draw(random, names);
        ASSERT_GE(p, 1);
        ASSERT_LT(p, static_cast<int>(names.size()));
        const std::string& got = names[p];
        EXPECT_NE(got, previous) << "seed " << seed;
        bool unplayedLeft = false;
        for (size_t i = 1; i < names.size(); ++i) unplayedLeft |= names[i] != previous && !round.count(names[i]);
        if (unplayedLeft) EXPECT_FALSE(round.count(got)) << "seed " << seed << " drew " << got << " again";
        else round.clear();
        round.insert(got);
        previous = got;
      }
    }
  }
}

TEST(SeriesDraw, ANewSeriesMayBringBackAnyTemplateButTheLastOne) {
  const std::vector<std::string> names = Stages(4);
  std::set<std::string> secondSeriesFirst;
  for (uint32_t seed = 0; seed < 200; ++seed) {
    std::mt19937 random(seed);
    SeriesDraw draw;
    std::string last;
    for (int i = 0; i < 3; ++i) last = names[draw.Draw(random, names)];
    draw.NewSeries();
    const std::string next = names[draw.Draw(random, names)];
    EXPECT_NE(next, last);
    secondSeriesFirst.insert(next);
  }
  // All three templates of the first series may open the next one.
  EXPECT_EQ(secondSeriesFirst.size(), 3u);
}

TEST(SeriesDraw, EveryAllowedTemplateIsAboutEquallyLikely) {
  const std::vector<std::string> names = Stages(9);
  std::map<int, int> firsts, seconds;
  const int seeds = 4000;
  for (uint32_t seed = 0; seed < seeds; ++seed) {
    std::mt19937 random(seed);
    SeriesDraw draw;
    ++firsts[draw.Draw(random, names)];
    ++seconds[draw.Draw(random, names)];
  }
  for (const auto* counts : {&firsts, &seconds}) {
    ASSERT_EQ(counts->size(), 8u);  // positions 1..8, never 0
    for (const auto& [position, count] : *counts) {
      EXPECT_GE(position, 1);
      EXPECT_NEAR(count, seeds / 8.0, seeds / 8.0 * 0.2) << "position " << position;
    }
  }
}

TEST(SeriesDraw, TooFewCandidatesStillGiveAPosition) {
  std::mt19937 random(1);
  SeriesDraw draw;
  EXPECT_EQ(draw.Draw(random, {}), 0);
  EXPECT_EQ(draw.Draw(random, {"Stage 1"}), 0);
  // Only one may be drawn: it comes again rather than none.
  EXPECT_EQ(draw.Draw(random, {"Stage 1", "Stage 2"}), 1);
  EXPECT_EQ(draw.Draw(random, {"Stage 1", "Stage 2"}), 1);
}
