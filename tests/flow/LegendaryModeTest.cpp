// The legendary series' rules without a running game: the try count, the winner of a shot and
// the information screen's texts.
#include <gtest/gtest.h>

#include "GameTypes.h"
#include "config/AppSettings.h"
#include "config/DataLists.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "flow/LegendaryMode.h"
#include "localization/Localization.h"

using namespace rr;

namespace {

TEST(LegendaryModeRules, TheTryCountFollowsTheHistoricGoalsWithinTheBoundsAndIsOdd) {
  struct Case {
    std::pair<int32_t, int32_t> score;
    int minimum, maximum, tries;
  };
  // The goals are added, held within the bounds and then raised to the next odd number: 4:2 gives
  // 6, so 7 tries; 8:6 gives 14, cut to 9. Oddness comes last and may pass the maximum, as 10 cut
  // to 4 becomes 5. In the crossed row 6..2, a sum of 1 is lifted to 6 and ends as 7. The last
  // row's sum does not fit in 32 bits and must still end at the maximum.
  const Case cases[] = {
      {{4, 2}, 3, 9, 7}, {{1, 0}, 3, 9, 3}, {{8, 6}, 3, 9, 9}, {{5, 5}, 3, 9, 9}, {{0, 0}, 3, 9, 3},
      {{7, 3}, 4, 4, 5}, {{0, 0}, 4, 4, 5},
      // Crossed bounds (remote values): the minimum wins, where std::clamp is undefined.
      {{4, 2}, 9, 3, 9}, {{1, 0}, 6, 2, 7},
      {{2147483647, 2147483647}, 3, 9, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.score.first) + ":" + std::to_string(c.score.second) + " in " +
                 std::to_string(c.minimum) + ".." + std::to_string(c.maximum));
    EXPECT_EQ(LegendaryMode::TryiesCountFor(c.score, c.minimum, c.maximum), c.tries);
  }
}

TEST(LegendaryModeRules, OnlyTheLastShotIsWonByTheSeriesWinner) {
  LegendaryMode lg(nullptr);
  lg.LGTryiesCount = 5;
  // LGCurrentResult is the score before the shot being judged. At try 4 of 5 the series is still
  // open, so the shot's own winner is returned.
  lg.LGCurrentResult = {2, 2};
  lg.LGCurrentTry = 4;
  EXPECT_EQ(lg.GetWinner(CommandType::Opponent), CommandType::Opponent);
  lg.LGCurrentResult = {3, 0};
  lg.LGCurrentTry = 5;
  EXPECT_EQ(lg.GetWinner(CommandType::Opponent), CommandType::Player);  // 3:1 after the miss
  // Level before the last try, the shot itself decides: a goal makes it 3:2 for the player, a miss
  // 2:3 for the opponent.
  lg.LGCurrentResult = {2, 2};
  EXPECT_EQ(lg.GetWinner(CommandType::Player), CommandType::Player);
  EXPECT_EQ(lg.GetWinner(CommandType::Opponent), CommandType::Opponent);
  EXPECT_FALSE(lg.CanTry(0, 5));
}

// Gives each test freshly loaded settings, lists and texts without an Application. These are
// shared by the whole process, so they are reset on both sides of a test; otherwise a changed
// language or an edited list would reach the next one.
class LegendaryContentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterGameTypes();
    AppSettings::ResetForTests();
    DataLists::ResetForTests();
    Localization::Reset();
  }
  void TearDown() override {
    AppSettings::ResetForTests();
    DataLists::ResetForTests();
    Localization::Reset();
  }
  // Declared before the world, which keeps a pointer to it: members are destroyed in reverse
  // order, so the resources outlive the world.
  engine::Resources resources{RR_ASSET_DIR};
  engine::World world{&resources};
};

TEST_F(LegendaryContentTest, TheInformationScreenOffersTheHistoricWinnerToRepeatItsSuccess) {
  Localization& texts = Localization::Instance();
  const std::string repeat = texts.GetMessage(MessageCode::RepeatSuccess);
  const std::string change = texts.GetMessage(MessageCode::ChangeHistory);
  // Without two distinct, non-empty messages the comparisons below could pass whichever side got
  // which text.
  ASSERT_FALSE(repeat.empty());
  ASSERT_NE(repeat, change);
  LegendaryGame game;
  game.Command1 = Command::USA_1980;
  game.Command2 = Command::USSR_1972;
  game.Tournament = Tournament::OlympicGames;
  game.TournamentState = PlayoffState::MedalRound;
  game.Year = 1980;
  game.Score = {4, 3};
  LegendaryInfo info = LegendaryMode::Info(game);
  EXPECT_EQ(info.Tournament, texts.GetMessage("OLYMPIC GAMES") + ", 1980");
  EXPECT_EQ(info.State, texts.GetMessage("MEDAL ROUND"));
  EXPECT_EQ(info.Command1Score, "4");
  EXPECT_EQ(info.Command2Score, "3");
  EXPECT_EQ(info.Command1Text, repeat);
  EXPECT_EQ(info.Command2Text, change);
  EXPECT_TRUE(info.Command1Celebrates);
  EXPECT_FALSE(info.Command2Celebrates);
  // With a drawn score neither side has a success to repeat, so both are offered to change history
  // and nobody celebrates.
  game.Score = {3, 3};
  info = LegendaryMode::Info(game);
  EXPECT_EQ(info.Command1Text, change);
  EXPECT_EQ(info.Command2Text, change);
  EXPECT_FALSE(info.Command1Celebrates || info.Command2Celebrates);
  texts.SetLanguage(Localization::RUSSIAN_LANGUAGE, false);
  // The texts are looked up on each call to Info, so the same game comes out in the new language;
  // the record itself holds no wording.
  info = LegendaryMode::Info(game);
  EXPECT_EQ(info.Tournament, "ОЛИМПИЙСКИЕ ИГРЫ, 1980");
  EXPECT_EQ(info.State, "ФИНАЛЬНЫЙ РАУНД");
}

TEST_F(LegendaryContentTest, TheShippedListHoldsRealMatchesOfCatalogueTeams) {
  DataLists* lists = DataLists::GetSettings();
  ASSERT_NE(lists, nullptr);
  EXPECT_GE(lists->LegendaryGames.size(), 12u);
  // Has to run before the list is edited below: as shipped, every record is playable.
  EXPECT_EQ(LegendaryMode::PlayableGames().size(), lists->LegendaryGames.size());
  for (const LegendaryGame& g : lists->LegendaryGames) {
    EXPECT_NE(g.Command1, g.Command2);
    EXPECT_NE(g.Tournament, Tournament::Unknown);
    EXPECT_NE(g.Score.first, g.Score.second);  // hockey finals are not drawn
    EXPECT_TRUE(g.Year >= 1972 && g.Year <= 2026) << g.Year;
  }
  // A record naming a team the catalogue lacks is left out, the others stay.
  lists->LegendaryGames[1].Command2 = static_cast<Command>(999);
  // The result holds positions in LegendaryGames, so leaving out record 1 does not renumber the
  // ones after it.
  const std::vector<int> playable = LegendaryMode::PlayableGames();
  EXPECT_EQ(playable.size(), lists->LegendaryGames.size() - 1);
  EXPECT_EQ(std::count(playable.begin(), playable.end(), 1), 0);
  // FindGame answers null for a record that is present but not playable, just as for a position
  // below zero or one past the end.
  EXPECT_EQ(LegendaryMode::FindGame(1), nullptr);
  EXPECT_EQ(LegendaryMode::FindGame(-1), nullptr);
  EXPECT_EQ(LegendaryMode::FindGame(static_cast<int>(lists->LegendaryGames.size())), nullptr);
}

}  // namespace
