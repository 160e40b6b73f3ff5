/*
 * Checks that the settings records load from content through a world built on a resource folder,
 * and that they hold the values expected of them. The fixture resets both records before and after
 * every test, so nothing loaded from one asset folder reaches the next test. A record is asked for
 * only once a Resources and a World exist. The last test needs neither, since it reads a stage
 * number straight from a name.
 */
#include <gtest/gtest.h>

#include <set>

#include "config/AppSettings.h"
#include "config/DataLists.h"
#include "GameTypes.h"
#include "gameplay/stage/Game.h"

using namespace rr;

namespace {

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterGameTypes();
    AppSettings::ResetForTests();
    DataLists::ResetForTests();
  }
  void TearDown() override {
    AppSettings::ResetForTests();
    DataLists::ResetForTests();
  }
};

TEST_F(SettingsTest, RecordsLoadOnceFromTheContentAndAreShared) {
  engine::Resources resources(RR_ASSET_DIR);
  engine::World world(&resources);
  AppSettings* a = AppSettings::GetSettings();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a, AppSettings::GetSettings());
  EXPECT_EQ(a->TryiesHardCount, 3);
  EXPECT_FLOAT_EQ(a->TimeoutAfterStop, 1.0f);
  const engine::FieldInfo* remote = a->Type().FindField("ChallengeProbability");
  ASSERT_NE(remote, nullptr);
  EXPECT_TRUE(remote->flags & engine::kFieldRemote);
  EXPECT_FALSE(a->Type().FindField("TimeoutAfterStop")->flags & engine::kFieldRemote);

  DataLists* lists = DataLists::GetSettings();
  ASSERT_NE(lists, nullptr);
  // Every entry loads its stage, and each stage has a number of its own (stars are stored by it).
  ASSERT_GE(lists->AttackStages.size(), 3u);
  std::set<int> numbers;
  for (const auto& entry : lists->AttackStages) {
    ASSERT_TRUE(entry);
    // The insert reports false for a number already in the set, so two stages sharing one fail
    // here.
    EXPECT_TRUE(numbers.insert(Game::GetStageIndex(entry->Name())).second) << entry->Name();
  }
  ASSERT_FALSE(lists->LegendaryGames.empty());
  EXPECT_EQ(lists->LegendaryGames[0].Score, (std::pair<int32_t, int32_t>{7, 3}));
}

TEST_F(SettingsTest, ARecordOfAnotherTypeUnderTheNameIsNotFoundAndNotRetried) {
  engine::Resources resources(RR_TEST_FIXTURES "/settings-mismatch");
  engine::World world(&resources);
  EXPECT_EQ(AppSettings::GetSettings(), nullptr);
  // The second call must give null again, not a record of the wrong type.
  EXPECT_EQ(AppSettings::GetSettings(), nullptr);
}

TEST(StageIndexTest, TheFirstRunOfDigitsCounts) {
  EXPECT_EQ(Game::GetStageIndex("Stage 12"), 12);
  // Digits after the first run are ignored, and a name without digits gives 0.
  EXPECT_EQ(Game::GetStageIndex("Stage 7 (copy 3)"), 7);
  EXPECT_EQ(Game::GetStageIndex("Bonus"), 0);
}

}  // namespace
