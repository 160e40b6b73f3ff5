// The solver on small fixture stages: an open goal whose straight shot it must find, a goal walled
// in and a puck that never stops, which it must report as stages that cannot be won.
#include "StageSolver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "engine/core/Log.h"

namespace rr {
namespace {

SolverOptions FixtureOptions(int threads) {
  SolverOptions options;
  options.assetDir = RR_TEST_FIXTURES "/solver";
  options.threads = threads;
  options.maxTries = 2;
  options.shotLimitSeconds = 3;
  // Twelve directions at full strength and four at half: enough to tell the stages apart.
  for (int d = 0; d < 360; d += 30) options.aims.push_back({static_cast<float>(d), 1});
  for (int d = 0; d < 360; d += 90) options.aims.push_back({static_cast<float>(d), 0.5f});
  return options;
}

bool Has(const std::vector<Aim>& aims, Aim aim) { return std::find(aims.begin(), aims.end(), aim) != aims.end(); }

class StageSolverTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::Logger::SetEcho(false); }
  void TearDown() override { engine::Logger::SetEcho(true); }
};

TEST_F(StageSolverTest, FindsTheStraightShotAndNamesTheStagesThatCannotBeWon) {
  const std::vector<StageReport> reports = SolveStages({}, FixtureOptions(3));
  ASSERT_EQ(reports.size(), 3u);

  // Pulling straight down sends the puck up through the goal line on the first try; mirrored top
  // to bottom, the goal is below and the pull goes up.
  const StageReport& open = reports[0];
  ASSERT_EQ(open.cases.size(), 4u);
  EXPECT_TRUE(open.Solvable());
  EXPECT_EQ(open.FewestTries(), 1);
  for (const CaseReport& c : open.cases) {
    const bool flipped = c.where.mirroring == GameMovementStatus::HorNoVerYes ||
                         c.where.mirroring == GameMovementStatus::HorYesVerYes;
    EXPECT_TRUE(Has(c.firstTry, {flipped ? 90.f : 270.f, 1})) << engine::EnumName(c.where.mirroring);
    EXPECT_FALSE(Has(c.firstTry, {flipped ? 270.f : 90.f, 1}));
    EXPECT_EQ(c.aimsTried, 16u);
  }
  EXPECT_GT(open.Difficulty(), 0);
  EXPECT_LT(open.Difficulty(), 0.5);

  const StageReport& walled = reports[1];
  EXPECT_FALSE(walled.Solvable());
  EXPECT_EQ(walled.FewestTries(), 0);
  for (const CaseReport& c : walled.cases) EXPECT_TRUE(c.firstTry.empty());

  // A puck that bounces for ever is cut at the time limit and counted as a miss.
  const StageReport& endless = reports[2];
  EXPECT_FALSE(endless.Solvable());
  ASSERT_FALSE(endless.cases.empty());
  EXPECT_EQ(endless.cases[0].neverStopped, 16u);

  std::ostringstream out;
  EXPECT_EQ(PrintReports(out, reports), 1);
  EXPECT_NE(out.str().find("cannot be won:\n  Stage 2 (position 2), mirroring HorNoVerNo, arrangement 1"), std::string::npos)
      << out.str();
  EXPECT_NE(out.str().find("Stage 3 (position 3), mirroring HorYesVerYes"), std::string::npos);
  EXPECT_EQ(out.str().find("Stage 1 (position 1), mirroring"), std::string::npos);

  std::ostringstream one;
  EXPECT_EQ(PrintReports(one, {open}), 0);
}

TEST_F(StageSolverTest, TheResultDoesNotDependOnTheNumberOfThreads) {
  const std::vector<StageReport> single = SolveStages({0, 1}, FixtureOptions(1));
  const std::vector<StageReport> many = SolveStages({0, 1}, FixtureOptions(4));
  ASSERT_EQ(single.size(), many.size());
  for (size_t i = 0; i < single.size(); ++i) {
    ASSERT_EQ(single[i].cases.size(), many[i].cases.size());
    for (size_t c = 0; c < single[i].cases.size(); ++c) {
      EXPECT_EQ(single[i].cases[c].firstTry, many[i].cases[c].firstTry);
      EXPECT_EQ(single[i].cases[c].fewestTries, many[i].cases[c].fewestTries);
      EXPECT_EQ(single[i].cases[c].bestSeries, many[i].cases[c].bestSeries);
    }
  }
}

}  // namespace
}  // namespace rr
