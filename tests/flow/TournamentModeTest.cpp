// The bracket's rules without a running game: the field, the draw, the computer series, the
// rounds closing on the user's series and the trophies.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "GameTypes.h"
#include "config/AppSettings.h"
#include "config/DataLists.h"
#include "core/GameSupport.h"
#include "core/SharedRandom.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "flow/TournamentMode.h"
#include "teams/CommandManager.h"

using namespace rr;

namespace {

using Score = std::pair<int32_t, int32_t>;

// Drives the tournament bracket directly, with a mode built on a null pointer and no game around
// it. Pairings and results are parallel lists that grow as rounds close: 0 to 3 are the
// quarter-finals, 4 and 5 the semi-finals, 6 the final and 7 the match for third place. A test
// seats the user in a known bracket, puts the user's wins and losses in `PlayoffCurrentResult`,
// closes the round and reads the lists, the state and the trophy. The series limit lives in the
// shared settings, which are reset around each test.
class TournamentModeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterGameTypes();
    AppSettings::ResetForTests();
    DataLists::ResetForTests();
    // A fixed seed makes the draws and the computer series the same in every run.
    SharedRandom::Seed(7);
    ASSERT_NE(AppSettings::GetSettings(), nullptr);
  }
  void TearDown() override {
    AppSettings::ResetForTests();
    DataLists::ResetForTests();
  }
  // Writes into the shared settings object, so the value holds for every mode in the test until
  // the reset in TearDown.
  static void SetLimit(int limit) { AppSettings::GetSettings()->PlayoffSeriesLimit = limit; }
  // A bracket of the eight nations in catalogue order, the user at `seat` (0-7).
  static void Seat(TournamentMode& t, int seat) {
    std::vector<Command> field;
    for (Command c : CommandManager::NATIONAL_COMMANDS)
      if (c != Command::Random) field.push_back(c);
    t.PlayoffArCommandPairs.clear();
    t.PlayoffArResults.clear();
    // Neighbours in the field form a pairing, so a seat belongs to pairing seat / 2, and an even
    // seat is its first side. Seat 5 is the second side of pairing 2.
    for (size_t i = 0; i < field.size(); i += 2) t.PlayoffArCommandPairs.emplace_back(field[i], field[i + 1]);
    t.PlayoffPlayerCommand = field[seat];
    t.PlayoffState = PlayoffState::State_1_4;
    t.PlayoffCurrentResult = {0, 0};
  }
  // The last pairing the user plays in.
  static int UserPairing(const TournamentMode& t) {
    // Stays -1 when the user is in no pairing.
    int found = -1;
    // The loop runs on after a match, because later rounds are appended and the last match is the
    // round being played.
    for (size_t i = 0; i < t.PlayoffArCommandPairs.size(); ++i)
      if (t.PlayoffArCommandPairs[i].first == t.PlayoffPlayerCommand ||
          t.PlayoffArCommandPairs[i].second == t.PlayoffPlayerCommand)
        found = static_cast<int>(i);
    return found;
  }

  // Declared before the world, which holds a pointer to it, so that it is destroyed after the
  // world.
  engine::Resources resources{RR_ASSET_DIR};
  engine::World world{&resources};
};

// Drawn teams are compared as a multiset: the random order does not matter, but a missing or
// doubled team shows. A saved team from either field keeps its place, while Random, a club or a
// number outside the enum gets the present-day nations and some team drawn from them.
TEST_F(TournamentModeTest, TheSavedTeamChoosesTheFieldAndRandomOrAClubIsResolvedToANation) {
  const std::vector<Command> nations = {Command::Russia, Command::Canada,   Command::USA,   Command::Sweden,
                                        Command::Finland, Command::Slovakia, Command::Czech, Command::Germany};
  const std::vector<Command> old(CommandManager::OLD_NATIONAL_COMMANDS.begin(), CommandManager::OLD_NATIONAL_COMMANDS.end());
  struct Case {
    Command saved;
    const std::vector<Command>* field;
    bool keepsTeam;
  };
  const Case cases[] = {{Command::Sweden, &nations, true},        {Command::Random, &nations, false},
                        {Command::Grasshoppers, &nations, false}, {Command::USSR_1972, &old, true},
                        {Command::USA_1980, &old, true},          {static_cast<Command>(999), &nations, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(engine::EnumName(c.saved));
    TournamentMode t(nullptr);
    t.NewBracket(c.saved);
    std::multiset<Command> drawn;
    for (auto [a, b] : t.PlayoffArCommandPairs) drawn.insert({a, b});
    EXPECT_EQ(drawn, std::multiset<Command>(c.field->begin(), c.field->end()));
    ASSERT_EQ(t.PlayoffArCommandPairs.size(), 4u);
    EXPECT_TRUE(t.PlayoffArResults.empty());
    EXPECT_EQ(t.PlayoffState, PlayoffState::State_1_4);
    EXPECT_TRUE(drawn.count(t.PlayoffPlayerCommand));
    // For the other cases the check above, that the user's team is among those drawn, is all that
    // can be said of a random choice.
    if (c.keepsTeam) {
      EXPECT_EQ(t.PlayoffPlayerCommand, c.saved);
    }
  }
}

// Computer series are random, so each limit is tried 50 times. The user in seat 0 wins pairing 0
// outright, which leaves pairings 1 to 3 to be played by the computer.
TEST_F(TournamentModeTest, EveryComputerSeriesEndsWithExactlyOneSideAtTheLimit) {
  for (int limit : {1, 2, 3, 5}) {
    SetLimit(limit);
    for (int round = 0; round < 50; ++round) {
      TournamentMode t(nullptr);
      Seat(t, 0);
      // Has to be set before the stage is advanced, since closing the round records it as the
      // user's series.
      t.PlayoffCurrentResult = {limit, 0};
      t.PlayoffNextStage(true);
      ASSERT_EQ(t.PlayoffArResults.size(), 4u);
      ASSERT_EQ(t.PlayoffArCommandPairs.size(), 6u);  // the two semi-finals, from the winners
      for (size_t i = 1; i < 4; ++i) {
        auto [k, v] = t.PlayoffArResults[i];
        // Exactly one side may stand at the limit. At limit 2 this passes 2:0, 2:1, 0:2 and 1:2
        // and refuses 2:2 as well as an unfinished 1:1.
        EXPECT_TRUE((k == limit) != (v == limit)) << k << ":" << v << " at " << limit;
        EXPECT_TRUE(k >= 0 && k <= limit && v >= 0 && v <= limit);
      }
      // Neighbouring quarter-finals feed one semi-final: winners of 0 and 1 meet in pairing 4,
      // winners of 2 and 3 in pairing 5.
      EXPECT_EQ(t.PlayoffArCommandPairs[4], std::pair(t.Winner(0), t.Winner(1)));
      EXPECT_EQ(t.PlayoffArCommandPairs[5], std::pair(t.Winner(2), t.Winner(3)));
    }
  }
}

// The user's series through the rounds: what each round closing leaves.
TEST_F(TournamentModeTest, RoundsAdvanceOnTheSeriesLimitAndEndWithTheirTrophy) {
  struct Case {
    const char* what;
    int limit;
    int seat;
    std::vector<Score> rounds;  // the user's wins and losses when each round closes
    PlayoffState last;          // the round after the last close
    const char* trophy;
    size_t pairings;
  };
  // The pairing count tells how far the bracket was drawn: 4 at the start, 6 once the
  // quarter-finals close, 8 once the semi-finals close. A user out in the quarter-final therefore
  // ends at 6, with the semi-finals drawn but not played by the user. The odd seats check the same
  // rules from the second side of a pairing.
  const Case cases[] = {
      {"won to the cup", 2, 0, {{2, 0}, {2, 1}, {2, 0}}, PlayoffState::Start, GameSupport::OBJECT_CUP, 8},
      {"won from the second seat", 2, 5, {{2, 1}, {2, 0}, {2, 1}}, PlayoffState::Start, GameSupport::OBJECT_CUP, 8},
      {"lost in the quarter-final", 2, 0, {{1, 2}}, PlayoffState::Start, GameSupport::OBJECT_LOL, 6},
      {"left a quarter-final ahead", 3, 0, {{2, 1}}, PlayoffState::Start, GameSupport::OBJECT_LOL, 6},
      {"left a quarter-final ahead, second seat", 3, 3, {{2, 1}}, PlayoffState::Start, GameSupport::OBJECT_LOL, 6},
      {"a lost semi-final leads to third place", 2, 2, {{2, 0}, {0, 2}}, PlayoffState::For3thPlace, nullptr, 8},
      {"third place won", 2, 2, {{2, 0}, {1, 2}, {2, 1}}, PlayoffState::Start, GameSupport::OBJECT_MEDAL_FOR_3_PLACE, 8},
      {"third place lost", 2, 7, {{2, 0}, {1, 2}, {0, 2}}, PlayoffState::Start, GameSupport::OBJECT_LOL, 8},
      {"final lost", 2, 4, {{2, 0}, {2, 0}, {1, 2}}, PlayoffState::Start, GameSupport::OBJECT_MEDAL_FOR_2_PLACE, 8},
      {"final left ahead at 1:0", 3, 1, {{3, 0}, {3, 2}, {1, 0}}, PlayoffState::Start, GameSupport::OBJECT_CUP, 8},
      {"a series with no stage ended goes on", 2, 0, {{0, 0}}, PlayoffState::State_1_4, nullptr, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetLimit(c.limit);
    TournamentMode t(nullptr);
    Seat(t, c.seat);
    for (Score round : c.rounds) {
      // Looked up before the round closes, because closing may append the user's next pairing,
      // which would then be the one found.
      const int pairing = UserPairing(t);
      t.PlayoffCurrentResult = round;
      t.CloseRound();
      // A 0:0 series leaves the round open, so there is no closed series to check.
      if (round == Score{0, 0}) continue;
      // The bracket records what the user played and sends the right side on.
      const auto [a, b] = t.PlayoffArCommandPairs[pairing];
      const bool first = a == t.PlayoffPlayerCommand;
      // Results are stored in the order of the pairing, while `round` has the user's wins first. A
      // user on the second side who wins 2:1 is recorded as 1:2.
      const Score recorded = first ? round : Score{round.second, round.first};
      EXPECT_EQ(t.PlayoffArResults[pairing], recorded);
      // Up to the semi-finals the user must reach the limit to go through; in the final and the
      // third-place match being ahead is enough. At limit 3, a 2:1 in pairing 0 puts the user out,
      // but a 1:0 in pairing 6 wins the cup.
      const bool through = round.first >= c.limit || (pairing >= 6 && round.first > round.second);
      EXPECT_EQ(t.Winner(pairing), through ? t.PlayoffPlayerCommand : (first ? b : a));
    }
    EXPECT_EQ(t.PlayoffState, c.last);
    EXPECT_STREQ(t.Trophy() ? t.Trophy() : "", c.trophy ? c.trophy : "");
    // Play is hidden exactly in the cases that end with a trophy, the one for losing included.
    EXPECT_EQ(t.IsPlayHidden(), c.trophy != nullptr);
    EXPECT_EQ(t.PlayoffArCommandPairs.size(), c.pairings);
    if (c.pairings == 8) {
      // Final, then third place: the winners and the losers of the semi-finals.
      EXPECT_EQ(t.PlayoffArCommandPairs[6], std::pair(t.Winner(4), t.Winner(5)));
      EXPECT_EQ(t.PlayoffArCommandPairs[7], std::pair(t.Loser(4), t.Loser(5)));
    }
  }
}

// With no pairings at all the opponent is the one CommandManager holds. Then Sweden stands first
// in pairing 0 and second in pairing 2: the later pairing decides, and the answer is its other
// side, Russia.
TEST_F(TournamentModeTest, TheOpponentIsTheOtherSideOfTheUsersLastPairingElseTheSavedOne) {
  TournamentMode t(nullptr);
  t.PlayoffPlayerCommand = Command::Sweden;
  EXPECT_EQ(t.GetPlayoffPlayerOpponent(), CommandManager::GetOpponentCommand());
  t.PlayoffArCommandPairs = {{Command::Sweden, Command::USA}, {Command::Czech, Command::Canada},
                             {Command::Russia, Command::Sweden}, {Command::Finland, Command::Germany}};
  EXPECT_EQ(t.GetPlayoffPlayerOpponent(), Command::Russia);
}

// A bracket left inconsistent (cut short, or with results beyond its pairings) closes what it can.
TEST_F(TournamentModeTest, ABracketLeftHalfWayClosesWithoutReadingBeyondIt) {
  SetLimit(2);
  TournamentMode t(nullptr);
  Seat(t, 0);
  // Two pairings are left where the semi-final state expects six, and the three results set next
  // are one more than the pairings.
  t.PlayoffArCommandPairs.resize(2);
  t.PlayoffArResults = {{2, 0}, {0, 2}, {2, 1}};
  t.PlayoffState = PlayoffState::State_1_2;
  t.PlayoffCurrentResult = {2, 0};
  t.CloseRound();
  // The surplus result is dropped and no pairing is invented, yet the state still moves on to the
  // final.
  EXPECT_EQ(t.PlayoffArResults.size(), 2u);
  EXPECT_EQ(t.PlayoffArCommandPairs.size(), 2u);
  EXPECT_EQ(t.PlayoffState, PlayoffState::Final);
  // An index beyond the bracket answers Random instead of reading past the list.
  EXPECT_EQ(t.Winner(5), Command::Random);
  SetLimit(0);  // a remote value below one: series are won at one
  EXPECT_EQ(TournamentMode::SeriesLimit(), 1);
}

}  // namespace
