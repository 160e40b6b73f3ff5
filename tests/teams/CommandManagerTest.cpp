/*
 * Checks how CommandManager settles the two teams and kits of a game. The saved pair passes
 * through its static setters and getters and the active key-value store, with a clash replaced by
 * GetAlternativeCommand; SetDataForGame then turns that pair, or teams given by the caller, into
 * the current game. One fixture works on a bare world, one adds a small JSON list, and one loads
 * the shipped content. The active store and DataLists outlive a single test, so the fixtures set
 * and reset them around each one.
 */
#include "teams/CommandManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <unistd.h>

#include "GameTypes.h"
#include "config/DataLists.h"
#include "core/Prefs.h"
#include "engine/core/Enum.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/storage/MemoryKeyValueStore.h"

using namespace rr;

namespace {

// The eight teams a random draw may give. The order does not matter, as the tests use them as a
// set.
constexpr Command kRealNations[] = {Command::Russia, Command::Canada,   Command::USA,   Command::Sweden,
                                    Command::Finland, Command::Slovakia, Command::Czech, Command::Germany};
// Thirteen teams, with Random left out because it is a choice to be resolved and not a team.
// Content checks count on this list being complete.
constexpr Command kAllTeams[] = {Command::Grasshoppers, Command::Bumblebees, Command::Russia,      Command::Canada,
                                 Command::Finland,      Command::Sweden,     Command::USA,         Command::Slovakia,
                                 Command::Czech,        Command::Germany,    Command::USSR_1972,   Command::Canada_1972,
                                 Command::USA_1980};
// Enough for every team to turn up. If the eight nations are equally likely, the chance that one
// stays unseen is about 8 × (7/8)^400, below 1e-22.
constexpr int kDraws = 400;

bool IsRealNation(Command c) { return std::find(std::begin(kRealNations), std::end(kRealNations), c) != std::end(kRealNations); }

std::string Name(Command c) { return engine::EnumName(c); }

// An in-memory store and a catalogue on a bare world, without any content.
class CommandManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Remembered so that TearDown can put it back. The store set next is a member of this fixture
    // and must not stay active after the fixture is gone.
    previousStore = engine::ActiveStore();
    engine::SetActiveStore(&store);
    // Drops lists loaded by an earlier test, so lookups start from what this fixture offers.
    DataLists::ResetForTests();
    commands = world.CreateNode("Commands")->AddComponent<CommandManager>();
  }
  void TearDown() override {
    DataLists::ResetForTests();
    engine::SetActiveStore(previousStore);
  }
  void Save(std::optional<Command> player, std::optional<Command> opponent) {
    // An empty optional writes nothing at all, which leaves the key absent and lets the getter's
    // default show.
    if (player) CommandManager::SetPlayerCommand(*player);
    if (opponent) CommandManager::SetOpponentCommand(*opponent);
  }

  engine::MemoryKeyValueStore store;
  engine::KeyValueStore* previousStore = nullptr;
  engine::World world;
  CommandManager* commands = nullptr;
};

// The first two members go into the store, where nullopt means never saved; the last two are what
// the getters must then return.
struct SavedPair {
  std::optional<Command> savedPlayer, savedOpponent;
  Command player, opponent;
};

TEST_F(CommandManagerTest, SavedPairsReadWithTheClashRulesApplied) {
  const auto unknown = static_cast<Command>(77);
  // The first three rows fit a default of Grasshoppers on both sides. With nothing saved the two
  // clash and the opponent becomes Bumblebees; with Bumblebees or Canada saved as the player there
  // is no clash, so the opponent stays Grasshoppers.
  const SavedPair cases[] = {
      {std::nullopt, std::nullopt, Command::Grasshoppers, Command::Bumblebees},
      {Command::Bumblebees, std::nullopt, Command::Bumblebees, Command::Grasshoppers},
      {Command::Canada, std::nullopt, Command::Canada, Command::Grasshoppers},
      {Command::Russia, Command::Russia, Command::Russia, Command::Random},
      {Command::Random, Command::Random, Command::Random, Command::Random},
      {Command::Random, Command::Russia, Command::Random, Command::Russia},
      {Command::Grasshoppers, Command::Random, Command::Grasshoppers, Command::Random},
      {Command::USA_1980, Command::USA_1980, Command::USA_1980, Command::USSR_1972},
      {Command::USSR_1972, Command::USSR_1972, Command::USSR_1972, Command::Canada_1972},
      {Command::Canada_1972, Command::Canada_1972, Command::Canada_1972, Command::USSR_1972},
      {Command::USA_1980, Command::Germany, Command::USA_1980, Command::Germany},
      {unknown, unknown, unknown, Command::Random},
  };
  for (const SavedPair& c : cases) {
    // A new store for each row, so a value saved by the row before cannot stand in for one that
    // should be absent.
    engine::MemoryKeyValueStore fresh;
    engine::SetActiveStore(&fresh);
    Save(c.savedPlayer, c.savedOpponent);
    SCOPED_TRACE(Name(c.player) + " / " + Name(c.opponent));
    EXPECT_EQ(CommandManager::GetPlayerCommand(), c.player);
    EXPECT_EQ(CommandManager::GetOpponentCommand(), c.opponent);
  }
  // The last row's store no longer exists, so the active pointer goes back to the fixture's store.
  engine::SetActiveStore(&store);
}

TEST_F(CommandManagerTest, SettersWriteTheSaveKeysAndLeaveTheCurrentGameAlone) {
  commands->SetDataForGame(Command::Sweden, Command::Finland, FormType::Dark);
  CommandManager::SetPlayerCommand(Command::Random);
  CommandManager::SetOpponentCommand(Command::USA_1980);
  // Key names and enum numbers together are the save format: renaming a key or renumbering Command
  // would change what existing saves mean.
  EXPECT_EQ(store.GetInt("Player Command"), static_cast<int>(Command::Random));
  EXPECT_EQ(store.GetInt("Opponent Command"), static_cast<int>(Command::USA_1980));
  // The setters change the choice for later games. The teams of the running one stay as
  // SetDataForGame left them.
  EXPECT_EQ(commands->GetCurrentPlayerCommand(), Command::Sweden);
  EXPECT_EQ(commands->GetCurrentOpponentCommand(), Command::Finland);
}

TEST(CommandAlternativeTest, OnlyAClashIsReplacedAndEachGroupHasItsStandIn) {
  for (Command main : kAllTeams) {
    SCOPED_TRACE(Name(main));
    for (Command other : kAllTeams)
      if (other != main) { EXPECT_EQ(CommandManager::GetAlternativeCommand(main, other), other); }
    EXPECT_EQ(CommandManager::GetAlternativeCommand(Command::Random, main), main);
    Command standIn = CommandManager::GetAlternativeCommand(main, main);
    EXPECT_NE(standIn, main);
    if (IsRealNation(main)) { EXPECT_EQ(standIn, Command::Random); }
  }
  EXPECT_EQ(CommandManager::GetAlternativeCommand(Command::Random, Command::Random), Command::Random);
  EXPECT_EQ(CommandManager::GetAlternativeCommand(Command::Grasshoppers, Command::Grasshoppers), Command::Bumblebees);
  EXPECT_EQ(CommandManager::GetAlternativeCommand(Command::Bumblebees, Command::Bumblebees), Command::Grasshoppers);
  EXPECT_EQ(CommandManager::GetAlternativeCommand(Command::USSR_1972, Command::USSR_1972), Command::Canada_1972);
  EXPECT_EQ(CommandManager::GetAlternativeCommand(Command::Canada_1972, Command::Canada_1972), Command::USSR_1972);
  EXPECT_EQ(CommandManager::GetAlternativeCommand(Command::USA_1980, Command::USA_1980), Command::USSR_1972);
}

TEST(CommandGroupsTest, RandomIsTheOnlyNonNationInTheNationalPool) {
  std::set<Command> pool(CommandManager::NATIONAL_COMMANDS.begin(), CommandManager::NATIONAL_COMMANDS.end());
  // A set drops duplicates, so equal sizes prove that no team is listed twice, which would tilt a
  // random draw.
  EXPECT_EQ(pool.size(), CommandManager::NATIONAL_COMMANDS.size());
  EXPECT_EQ(pool.count(Command::Random), 1u);
  for (Command nation : kRealNations) EXPECT_EQ(pool.count(nation), 1u) << Name(nation);
}

// Which teams and kits many games from the same saved pair produced.
struct Draws {
  std::set<Command> players, opponents;
  std::set<FormType> playerKits;
};

TEST_F(CommandManagerTest, RandomResolvesToARealNationWithoutAClashOverManyGames) {
  struct Case {
    Command savedPlayer, savedOpponent;
    std::set<Command> players, opponents;  // every team that must turn up, and nothing else
  };
  const std::set<Command> nations(std::begin(kRealNations), std::end(kRealNations));
  std::set<Command> notRussia = nations;
  notRussia.erase(Command::Russia);
  // Russia saved twice is the clash case: it reads as Russia against Random, so the opponent is
  // drawn from the seven other nations.
  const Case cases[] = {
      {Command::Random, Command::Random, nations, nations},
      {Command::Russia, Command::Russia, {Command::Russia}, notRussia},
      {Command::Grasshoppers, Command::Random, {Command::Grasshoppers}, nations},
      // The player's draw ignores the opponent: Russia against Russia is a possible game.
      {Command::Random, Command::Russia, nations, {Command::Russia}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Name(c.savedPlayer) + " / " + Name(c.savedOpponent));
    // All cases share the fixture's store, so each one overwrites the pair saved by the case
    // before.
    Save(c.savedPlayer, c.savedOpponent);
    Draws seen;
    for (int i = 0; i < kDraws; ++i) {
      commands->SetDataForGame();
      Command player = commands->GetCurrentPlayerCommand(), opponent = commands->GetCurrentOpponentCommand();
      ASSERT_NE(player, Command::Random);
      ASSERT_NE(opponent, Command::Random);
      // Only a drawn opponent has to differ from the player. A team chosen outright is kept even
      // if the player's draw hits the same one, so the last case is left out.
      if (c.savedOpponent == Command::Random || c.savedOpponent == c.savedPlayer) { ASSERT_NE(opponent, player); }
      ASSERT_EQ(commands->OpponentFormType, OtherForm(commands->PlayerFormType));
      seen.players.insert(player);
      seen.opponents.insert(opponent);
      seen.playerKits.insert(commands->PlayerFormType);
    }
    // Equality of sets works both ways: every listed team must have appeared and no other may
    // have.
    EXPECT_EQ(seen.players, c.players);
    EXPECT_EQ(seen.opponents, c.opponents);
    // Two kits means the player wore both Light and Dark over the draws, so the kit varies as well
    // as the team.
    EXPECT_EQ(seen.playerKits.size(), 2u);
    // Resolution is for the game only: the saved pair still reads as chosen.
    EXPECT_EQ(CommandManager::GetPlayerCommand(), c.savedPlayer);
  }
}

TEST_F(CommandManagerTest, TournamentGamesResolveRandomButKeepGivenTeamsEvenWhenEqual) {
  for (int i = 0; i < kDraws; ++i) {
    // With teams passed in, the saved pair plays no part. Random is still resolved, and the draw
    // leaves out the team given for the player.
    commands->SetDataForGame(Command::Canada, Command::Random);
    ASSERT_TRUE(IsRealNation(commands->OpponentCommand));
    ASSERT_NE(commands->OpponentCommand, Command::Canada);
    ASSERT_EQ(commands->OpponentFormType, OtherForm(commands->PlayerFormType));
  }
  // Two equal teams are accepted when given outright, and only their different kits tell the sides
  // apart.
  commands->SetDataForGame(Command::Czech, Command::Czech);
  EXPECT_EQ(commands->PlayerCommand, Command::Czech);
  EXPECT_EQ(commands->OpponentCommand, Command::Czech);
  EXPECT_NE(commands->PlayerFormType, commands->OpponentFormType);
}

TEST_F(CommandManagerTest, LegendaryGamesTakeTeamsAndKitLiterally) {
  // Saved to show that it is ignored: the game below must still get Canada_1972.
  CommandManager::SetPlayerCommand(Command::Russia);
  commands->SetDataForGame(Command::Canada_1972, Command::USSR_1972, FormType::Dark);
  EXPECT_EQ(commands->GetCurrentPlayerCommand(), Command::Canada_1972);
  EXPECT_EQ(commands->GetCurrentOpponentCommand(), Command::USSR_1972);
  EXPECT_EQ(commands->PlayerFormType, FormType::Dark);
  EXPECT_EQ(commands->OpponentFormType, FormType::Light);
  // With a kit given, Random stays Random. Repeating it 20 times would expose a draw that only
  // sometimes changes a team or kit.
  for (int i = 0; i < 20; ++i) {
    commands->SetDataForGame(Command::Random, Command::Random, FormType::Light);
    ASSERT_EQ(commands->PlayerCommand, Command::Random);
    ASSERT_EQ(commands->OpponentCommand, Command::Random);
    ASSERT_EQ(commands->PlayerFormType, FormType::Light);
    ASSERT_EQ(commands->OpponentFormType, FormType::Dark);
  }
}

// Lookups over a small content list written for the test.
class CommandLookupTest : public CommandManagerTest {
 protected:
  void SetUp() override {
    // Types are registered and the content world is made before the base SetUp runs. Its reset
    // then drops anything DataLists still held, so the lookups run over the JSON below.
    RegisterGameTypes();
    root = std::filesystem::temp_directory_path() / ("rr-teams-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "Settings");
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before Resources is created. The data is uneven on purpose: Russia Light appears twice,
    // Canada has no Light kit, USA has no flag and Sweden has no logo.
    std::ofstream(root / "Settings/DataLists.json") << R"({
      "type": "DataLists",
      "CommandData": [
        {"Command": "Russia", "FormType": "Light", "Sweater": "first"},
        {"Command": "Canada", "FormType": "Dark", "Sweater": "canada dark"},
        {"Command": "Russia", "FormType": "Light", "Sweater": "second"},
        {"Command": "Russia", "FormType": "Dark", "Sweater": "russia dark"}
      ],
      "CommandLogos": [{"Command": "USA", "Logo": "first"}, {"Command": "USA", "Logo": "second"}],
      "Flags": [{"Command": "Sweden", "Flag": "first"}, {"Command": "Sweden", "Flag": "second"}]
    })";
    resources = std::make_unique<engine::Resources>(root);
    contentWorld = std::make_unique<engine::World>(resources.get());
    CommandManagerTest::SetUp();
  }
  void TearDown() override {
    CommandManagerTest::TearDown();
    // The world was given a pointer to the resources, so it is destroyed first. The files go last,
    // once nothing uses them.
    contentWorld.reset();
    resources.reset();
    std::filesystem::remove_all(root);
  }
  // Turns a null record into text, so a lookup without a result shows up as a readable mismatch
  // instead of a crash.
  static std::string SweaterOf(const CommandData* data) { return data ? data->Sweater : "(none)"; }

  std::filesystem::path root;
  std::unique_ptr<engine::Resources> resources;
  std::unique_ptr<engine::World> contentWorld;
};

TEST_F(CommandLookupTest, FirstRecordMatchingTeamAndKitWinsAndAMissingOneGivesNone) {
  EXPECT_EQ(SweaterOf(CommandManager::GetCommandData(Command::Russia, FormType::Light)), "first");
  EXPECT_EQ(SweaterOf(CommandManager::GetCommandData(Command::Russia, FormType::Dark)), "russia dark");
  EXPECT_EQ(SweaterOf(CommandManager::GetCommandData(Command::Canada, FormType::Light)), "(none)");
  EXPECT_EQ(CommandManager::GetCommandLogo(Command::USA), "first");
  // Logos and flags are separate lists: Sweden has a flag but no logo, and the lookup answers with
  // an empty string.
  EXPECT_EQ(CommandManager::GetCommandLogo(Command::Sweden), "");
  EXPECT_EQ(CommandManager::GetCountryFlag(Command::Sweden), "first");
  EXPECT_EQ(CommandManager::GetCountryFlag(Command::USA), "");
}

TEST_F(CommandLookupTest, EachSideGetsTheRecordOfItsOwnTeamAndKit) {
  commands->SetDataForGame(Command::Russia, Command::Canada, FormType::Light);
  EXPECT_EQ(SweaterOf(commands->GetPlayerCommandData()), "first");
  EXPECT_EQ(SweaterOf(commands->GetOpponentCommandData()), "canada dark");
  // Swapping the kits puts Canada in Light, for which the list has no record. The opponent gets
  // none, and its Dark record is not used instead.
  commands->SetDataForGame(Command::Russia, Command::Canada, FormType::Dark);
  EXPECT_EQ(SweaterOf(commands->GetPlayerCommandData()), "russia dark");
  EXPECT_EQ(SweaterOf(commands->GetOpponentCommandData()), "(none)");
}

// Runs on the bare fixture, whose world has no resources. Records come back as null and names as
// empty strings, so callers need to check for both.
TEST_F(CommandManagerTest, WithoutContentEveryLookupGivesNone) {
  commands->SetDataForGame(Command::Russia, Command::Canada, FormType::Light);
  EXPECT_EQ(commands->GetPlayerCommandData(), nullptr);
  EXPECT_EQ(CommandManager::GetCommandData(Command::Grasshoppers, FormType::Light), nullptr);
  EXPECT_EQ(CommandManager::GetCommandLogo(Command::Russia), "");
  EXPECT_EQ(CommandManager::GetCountryFlag(Command::Russia), "");
}

// The shipped content: every team that can take the ice is dressed in both kits.
class CommandContentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterGameTypes();
    DataLists::ResetForTests();
  }
  void TearDown() override { DataLists::ResetForTests(); }
  engine::Resources resources{RR_ASSET_DIR};
  // Keeps the address of `resources`, which is therefore declared first and destroyed last.
  engine::World world{&resources};
};

TEST_F(CommandContentTest, EveryTeamHasBothKitsNamedForThatTeamAndKit) {
  ASSERT_NE(DataLists::GetSettings(), nullptr);
  for (Command team : kAllTeams) {
    for (FormType kit : {FormType::Light, FormType::Dark}) {
      // Gives, for example, "Kits/Russia Light ". The closing space ends the kit name, so a longer
      // word that starts the same way does not match.
      const std::string prefix = "Kits/" + Name(team) + " " + engine::EnumName(kit) + " ";
      SCOPED_TRACE(prefix);
      const CommandData* data = CommandManager::GetCommandData(team, kit);
      ASSERT_NE(data, nullptr);
      // rfind with position 0 only looks at the start of the string, so a result of 0 means the
      // name begins with the prefix.
      for (const std::string* sprite : {&data->Sweater, &data->Print, &data->Helmet, &data->HelmetGoalkeeper})
        EXPECT_EQ(sprite->rfind(prefix, 0), 0u) << *sprite;
      // Shadows may be left empty, but one that is named has to belong to the same team and kit.
      for (const std::string* shadow : {&data->HelmetShadow, &data->HelmetShadowGoalkeeper})
        if (!shadow->empty()) { EXPECT_EQ(shadow->rfind(prefix, 0), 0u) << *shadow; }
      EXPECT_GE(data->OtherSkinProbability, 0.0f);
      EXPECT_LE(data->OtherSkinProbability, 1.0f);
      EXPECT_GE(data->BodyShadowOpacity, 0);
      EXPECT_LE(data->BodyShadowOpacity, 255);
    }
    EXPECT_EQ(CommandManager::GetCommandLogo(team), "Logos/" + Name(team));
  }
  // Thirteen teams in two kits make 26 records. As the loop found each pair, an equal count leaves
  // no room for a duplicate or an extra record.
  EXPECT_EQ(DataLists::GetSettings()->CommandData.size(), 2 * std::size(kAllTeams));
}

TEST_F(CommandContentTest, EveryNationAndEveryLegendaryGameTeamHasAFlag) {
  DataLists* lists = DataLists::GetSettings();
  ASSERT_NE(lists, nullptr);
  for (Command nation : kRealNations) EXPECT_EQ(CommandManager::GetCountryFlag(nation), "Flags/" + Name(nation));
  // Follows the legendary games in the content itself, so a newly added game whose team lacks a
  // flag fails here.
  for (const LegendaryGame& game : lists->LegendaryGames)
    for (Command team : {game.Command1, game.Command2})
      EXPECT_EQ(CommandManager::GetCountryFlag(team).rfind("Flags/", 0), 0u) << Name(team);
  // The 1972 teams have no flag named after their enum value: USSR_1972 uses "Flags/USSR" and
  // Canada_1972 shares the flag of Canada.
  EXPECT_EQ(CommandManager::GetCountryFlag(Command::USSR_1972), "Flags/USSR");
  EXPECT_EQ(CommandManager::GetCountryFlag(Command::Canada_1972), CommandManager::GetCountryFlag(Command::Canada));
}

}  // namespace
