// The solver on small fixture stages: an open goal whose straight shot it must find, a goal walled
// in and a puck that never stops, which it must report as stages that cannot be won.
#include "StageSolver.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>

#include "Application.h"
#include "config/DataLists.h"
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
  const std::vector<StageReport> reports = SolveStages({0, 1, 2}, FixtureOptions(3));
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

// How a person meets a stage: an open goal straight ahead is won by copying the preview and
// forgives any small slip; a bank through a narrow gap, whose bounce lies past the preview's end,
// is won by few of the aims around its best one.
TEST_F(StageSolverTest, AStraightShotIsForgivingAndShownWholeANarrowBankIsNeither) {
  const std::vector<StageReport> open = SolveStages({0}, FixtureOptions(3));
  ASSERT_EQ(open.size(), 1u);
  for (const CaseReport& c : open[0].cases) {
    ASSERT_EQ(c.kinds.size(), 1u) << engine::EnumName(c.where.mirroring);
    EXPECT_EQ(c.kinds[0].route, "");
    EXPECT_EQ(c.kinds[0].forgiveness, 1.0);
    EXPECT_TRUE(c.previewShows);
  }
  EXPECT_EQ(open[0].Forgiveness(), 1.0);
  EXPECT_TRUE(open[0].PreviewShows());
  EXPECT_EQ(open[0].WinKinds(), 1u);
  EXPECT_EQ(open[0].ThreeStarTryies(), 1) << "a wide shot: three stars on the first try only";

  SolverOptions options = FixtureOptions(3);
  options.mirrorings = {GameMovementStatus::HorNoVerNo};
  options.shotLimitSeconds = 10;
  options.aims.clear();
  for (int d = 200; d <= 250; ++d) options.aims.push_back({static_cast<float>(d), 1});  // up and to the right
  const std::vector<StageReport> bank = SolveStages({3}, options);
  ASSERT_EQ(bank.size(), 1u);
  ASSERT_EQ(bank[0].cases.size(), 1u);
  const CaseReport& c = bank[0].cases[0];
  ASSERT_FALSE(c.kinds.empty());
  EXPECT_EQ(c.kinds[0].route.rfind("Boards", 0), 0u) << c.kinds[0].route;
  EXPECT_GT(c.kinds[0].forgiveness, 0);
  EXPECT_LT(c.kinds[0].forgiveness, 0.75);
  EXPECT_FALSE(c.previewShows);
  EXPECT_FALSE(bank[0].PreviewShows());
  EXPECT_LT(bank[0].Forgiveness(), 0.75);
  EXPECT_EQ(bank[0].ThreeStarTryies(), 2) << "a narrow shot: three stars up to the second try";

  // The proof plays no more than it must: no measures then.
  options.prove = true;
  const std::vector<StageReport> proven = SolveStages({3}, options);
  ASSERT_EQ(proven.size(), 1u);
  EXPECT_TRUE(proven[0].cases[0].kinds.empty());
}

// What a person aims when meaning one aim: a few degrees either way, a little more or less power
// (never past a full pull), the sector the puck snaps to, a moment off on a sweeping stick.
TEST(StageSolverAimsTest, TheAimsAroundAnAimAreThoseAPersonMakesMeaningIt) {
  struct Case {
    const char* what;
    Aim aim;
    float sector;
    bool swept;
    size_t count;
    Aim among, notAmong;
  };
  const Case cases[] = {
      {"full power", {90, 1}, 1, false, 14, {87, 0.95f}, {90, 1.05f}},
      {"half power", {10, 0.5f}, 1, false, 21, {7, 0.525f}, {6, 0.5f}},
      {"across zero degrees", {1, 1}, 1, false, 14, {358, 1}, {-2, 1}},
      {"sectors wider than the slip", {45, 1}, 15, false, 7, {45, 1}, {30, 1}},
      {"sectors narrower than the slip", {180, 1}, 2, false, 7, {178, 1}, {184, 1}},
      {"a moment on a sweeping stick", {0, 1, 0.04f}, 1, true, 6, {0, 1, 0.1f}, {0, 1, 0.12f}},
  };
  for (const Case& c : cases) {
    const std::vector<Aim> around = NeighboursOf(c.aim, c.sector, c.swept);
    EXPECT_EQ(around.size(), c.count) << c.what;
    EXPECT_TRUE(Has(around, c.aim)) << c.what;
    EXPECT_TRUE(Has(around, c.among)) << c.what;
    EXPECT_FALSE(Has(around, c.notAmong)) << c.what;
  }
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

// A shipped stage with random spots: each seeded draw places its pieces elsewhere, so each is an
// arrangement of its own, played in every mirroring asked for.
TEST_F(StageSolverTest, EachDrawOfAStageWithRandomPiecesIsAnArrangementOfItsOwn) {
  size_t position = 0;
  {
    const auto dir = std::filesystem::temp_directory_path() / ("rr-solver-random-" + std::to_string(::getpid()));
    Application app({{}, dir});
    DataLists* lists = DataLists::GetSettings();
    ASSERT_NE(lists, nullptr);
    while (position < lists->AttackStages.size() && lists->AttackStages[position]->Name() != "Stage 41") ++position;
    ASSERT_LT(position, lists->AttackStages.size());
    std::filesystem::remove_all(dir);
  }
  SolverOptions options;
  options.threads = 2;
  options.maxTries = 1;
  options.arrangementDraws = 4;
  options.aims = {{270, 1}};
  options.mirrorings = {GameMovementStatus::HorNoVerNo, GameMovementStatus::HorYesVerYes};
  const std::vector<StageReport> reports = SolveStages({position}, options);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].arrangementDraws, 4u);
  EXPECT_EQ(reports[0].arrangements, 4u);
  ASSERT_EQ(reports[0].cases.size(), 8u);
  std::set<uint32_t> seeds;
  for (const CaseReport& c : reports[0].cases) seeds.insert(c.where.seed);
  EXPECT_EQ(seeds.size(), 4u);
}

// The curve falls along the list; a rise is only allowed where a new kind of obstacle comes in.
TEST(StageCurveTest, ARiseIsFlaggedUnlessItIsTheFirstStageOfANewKind) {
  auto stage = [](const char* kind, size_t scoring) {
    StageReport r;
    r.newestKind = kind;
    CaseReport c;
    c.aimsTried = 100;
    c.firstTry.resize(scoring);
    r.cases.push_back(c);
    return r;
  };
  // rink 40, 20, 30 (a rise within the kind), glass 50 (new kind), 10, rink 15 (an old kind again).
  const std::vector<StageReport> list = {stage("rink", 40), stage("rink", 20),  stage("rink", 30),
                                         stage("glass", 50), stage("glass", 10), stage("rink", 15)};
  EXPECT_EQ(CurveRises(list), (std::vector<size_t>{2, 5}));
  EXPECT_TRUE(CurveRises({}).empty());
}

// The first two stages may be copied off the preview; from the third on, a stage is named where
// any case's preview shows a winner whole.
TEST(StageCurveTest, FromTheThirdStageOnAStageWhosePreviewShowsAWinnerIsNamed) {
  auto stage = [](size_t position, std::vector<bool> shows) {
    StageReport r;
    r.position = position;
    for (bool s : shows) {
      CaseReport c;
      c.previewShows = s;
      r.cases.push_back(c);
    }
    return r;
  };
  const std::vector<StageReport> list = {stage(0, {true}), stage(1, {true, true}), stage(2, {false, false}),
                                         stage(3, {false, true}), stage(4, {true})};
  EXPECT_EQ(ShownWhole(list), (std::vector<size_t>{3, 4}));
  EXPECT_EQ(ShownWhole({stage(5, {true})}), (std::vector<size_t>{0})) << "a stage asked for alone";
}

}  // namespace
}  // namespace rr
