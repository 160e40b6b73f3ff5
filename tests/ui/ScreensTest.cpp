// The team, bracket, legendary-game and game-info screens as shipped, driven headless through
// their buttons and the back key: the way to each and back, the team screen's rules with the saves
// they leave, the bracket drawn from the tournament, the paged game list.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Application.h"
#include "config/DataLists.h"
#include "core/Prefs.h"
#include "engine/animation/Animator.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "core/StringExtension.h"
#include "flow/CommandCircle.h"
#include "flow/GameManager.h"
#include "flow/PlayoffsScreen.h"
#include "flow/TournamentMode.h"
#include "gameplay/BootedApp.h"
#include "gameplay/figures/Player.h"
#include "gameplay/stage/Game.h"
#include "level/Blink.h"
#include "teams/CommandManager.h"
#include "ui/BackKey.h"
#include "ui/CanvasAnchor.h"
#include "ui/GameBlock.h"
#include "ui/Pages.h"
#include "ui/TeamScreen.h"
#include "ui/WorldAnchor.h"

using namespace rr;

namespace {

// Boots the application without a window, puts it on a screen, presses buttons found by node path,
// and checks the flow state, the chosen teams and what the nodes show. Most tests jump to a screen
// with GoToState and then call Run, because the checks read nodes that need a few frames to
// settle. Find, Press and TextAt all work from full scene paths, so renaming or moving a node in a
// scene breaks them. BracketTest adds a way to plant a tournament in the game manager before the
// bracket opens, and PagesTest at the end needs no application.
class ScreensTest : public ::testing::Test {
 protected:
  // Each test gets its own fixture and so its own boot. A failed assertion here is fatal for the
  // test: its body is skipped, so the bodies use gm without checking it again.
  void SetUp() override {
    booted = std::make_unique<rr_test::BootedApp>(std::filesystem::path{}, "rr-screens-");
    app = booted->app.get();
    gm = booted->gm;
    ASSERT_NE(gm, nullptr);
  }
  void Run(double seconds) { app->RunHeadless(seconds); }
  engine::Node* Find(const std::string& path) { return app->World().FindNode(path); }
  // Calls Click on the component directly, so the position on screen plays no part; the node must
  // still be active up to its root, which makes pressing a button of a hidden screen a failure.
  // The assertions leave only this helper, and the calling test goes on with its next line. A wait
  // of 0 lets a test look at the state right after the click.
  void Press(const std::string& path, double wait = 0.1) {
    engine::Node* node = Find(path);
    ASSERT_NE(node, nullptr) << path;
    ASSERT_TRUE(node->ActiveInHierarchy()) << path;
    ASSERT_NE(node->GetComponent<engine::Button>(), nullptr) << path;
    node->GetComponent<engine::Button>()->Click();
    Run(wait);
  }
  void BackKey() {
    PressBackKey(app->World());
    Run(0.1);
  }
  // A missing node or text gives a marker string instead of a null access, so a broken path shows
  // up as a plain mismatch in the caller's comparison.
  std::string TextAt(const std::string& path) {
    engine::Node* node = Find(path);
    auto* text = node ? node->GetComponent<engine::Text>() : nullptr;
    return text ? text->GetText() : "(no text)";
  }

  // Owns the application; app is a bare pointer into it and must not be used once this is reset.
  std::unique_ptr<rr_test::BootedApp> booted;
  Application* app = nullptr;
  GameManager* gm = nullptr;
};

TEST_F(ScreensTest, EveryNewScreenIsReachedFromTheMainMenuAndLeftByItsBackButtonAndByTheBackKey) {
  struct Way {
    std::vector<std::string> buttons;  // from the main menu
    AppState reached;
    std::string back;  // the screen's Back button
    AppState backTo;
  };
  // The buttons of one way are pressed in order, each on the screen that the one before it opened.
  // The last way is the longest, three presses deep, and the checks after the loop start from the
  // screen it goes back to.
  const Way ways[] = {
      {{"MainMenu/Canvas/Menu/Team"}, AppState::Team, "Command/Canvas/Screen/Back", AppState::MainMenu},
      {{"MainMenu/Canvas/Menu/Play", "GameModes/Canvas/Modes/Playoff"}, AppState::Playoffs,
       "Playoffs/Canvas/Screen/Buttons/Back", AppState::GameModes},
      {{"MainMenu/Canvas/Menu/Play", "GameModes/Canvas/Modes/Legendary games"}, AppState::GameSelection,
       "GameSelection/Canvas/Screen/Back", AppState::GameModes},
      {{"MainMenu/Canvas/Menu/Play", "GameModes/Canvas/Modes/Legendary games",
        "GameSelection/Canvas/Screen/Pages/Container/Page 1/Game 1"},
       AppState::GameInfo, "GameInfo/Canvas/Screen/Back", AppState::GameSelection},
  };
  // Four ways, each left once by the button and once by the key, make eight runs.
  for (const Way& way : ways) {
    for (bool byKey : {false, true}) {
      SCOPED_TRACE(way.back + (byKey ? " by the back key" : " by its button"));
      // Starting again from the main menu keeps a run that ended on the wrong screen from spoiling
      // the next one.
      gm->GoToState(AppState::MainMenu, true, 0);
      Run(0.1);
      // Press waits 0.1 s by default, which gives the next screen time to become active before its
      // button is looked up.
      for (const std::string& button : way.buttons) Press(button);
      EXPECT_EQ(gm->GetState(), way.reached);
      if (byKey) BackKey();
      else Press(way.back);
      EXPECT_EQ(gm->GetState(), way.backTo);
    }
  }
  // The game modes and the main menu: the key goes back to the main menu, and there does nothing.
  BackKey();
  // The last run of the loop ended on the game selection, so one press of the key leads here.
  // Reordering the ways would change that starting point and break these checks.
  EXPECT_EQ(gm->GetState(), AppState::GameModes);
  BackKey();
  EXPECT_EQ(gm->GetState(), AppState::MainMenu);
  BackKey();
  EXPECT_EQ(gm->GetState(), AppState::MainMenu);
  // The state alone could read MainMenu while another scene is active, so the scene is checked
  // too.
  EXPECT_EQ(app->World().ActiveScene(), static_cast<int>(Scene::MainMenu));
}

TEST_F(ScreensTest, TheBackKeyPausesAStageAndResumesIt) {
  Prefs::SetInt("Hint Puck", 1);  // a returning player: no hint holds the pause off
  gm->GoToState(AppState::StageSelection, true, 0);
  Run(0.1);
  gm->GoToState(AppState::Game, true, 0);
  // Two seconds take the stage through its opening: the state asked for was Game, but by now it
  // has moved on to StageStart and pausing is allowed.
  Run(2);
  ASSERT_NE(Game::InstanceIfAny(), nullptr);
  ASSERT_TRUE(gm->CanPaused);
  BackKey();
  EXPECT_TRUE(gm->IsPaused);
  EXPECT_EQ(gm->GetState(), AppState::StageStart);  // still in the stage
  BackKey();
  EXPECT_FALSE(gm->IsPaused);
}

TEST_F(ScreensTest, TeamChoicesFollowTheGroupRulesAndAreSavedAtOnce) {
  // The first pair is set before the screen opens, then one tile is pressed for the chosen side,
  // and the last pair is what must be saved. The tile is named by its node, which carries the enum
  // name of the team.
  struct Case {
    const char* what;
    Command player, opponent;
    bool editOpponent;
    const char* tile;
    Command savedPlayer, savedOpponent;
  };
  // A clash is settled in two ways. Between nations the other side falls back to Random: Russia
  // against Canada, with the opponent taking Russia, gives Random against Russia. Clubs and
  // legends have a counterpart instead: Grasshoppers against Bumblebees, with the player taking
  // Bumblebees, gives the same two swapped. The group of the opponent is adjusted only when the
  // player's side is edited, which is why Canada_1972 against Grasshoppers may stand.
  const Case cases[] = {
      {"a nation against clubs: the opponent becomes Random", Command::Grasshoppers, Command::Bumblebees, false,
       "Russia", Command::Russia, Command::Random},
      {"a nation against a nation: the opponent stays", Command::Russia, Command::Canada, false, "Sweden",
       Command::Sweden, Command::Canada},
      {"the opponent takes the player's nation: the player becomes Random", Command::Russia, Command::Canada, true,
       "Russia", Command::Random, Command::Russia},
      {"the opponent may come from any group", Command::Canada_1972, Command::USSR_1972, true, "Grasshoppers",
       Command::Canada_1972, Command::Grasshoppers},
      {"a club for the player against its own club: the other club", Command::Grasshoppers, Command::Bumblebees,
       false, "Bumblebees", Command::Bumblebees, Command::Grasshoppers},
      {"a legend against a nation: its counterpart", Command::Russia, Command::Canada, false, "USSR_1972",
       Command::USSR_1972, Command::Canada_1972},
      {"the team the side already has changes nothing", Command::Russia, Command::Canada, false, "Russia",
       Command::Russia, Command::Canada},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CommandManager::SetPlayerCommand(c.player);
    CommandManager::SetOpponentCommand(c.opponent);
    // From the second case on the Team screen is already open, so this also checks that entering
    // it again starts a new visit. Two of the cases leave the opponent's side edited, and the case
    // after each expects the player's side.
    gm->GoToState(AppState::Team, true, 0);
    Run(0.1);
    auto* screen = Find("Command/Canvas/Screen")->GetComponent<TeamScreen>();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->EditedSide(), CommandType::Player);  // every visit edits the player's side first
    if (c.editOpponent) Press("Command/Canvas/Screen/Sides/Opponent");
    Press(std::string("Command/Canvas/Screen/Tiles/") + c.tile);
    EXPECT_EQ(CommandManager::GetPlayerCommand(), c.savedPlayer);
    EXPECT_EQ(CommandManager::GetOpponentCommand(), c.savedOpponent);
    // The marks follow the saved pair: the player's tile reads "YOU", the opponent's "RIVAL".
    const std::string tiles = "Command/Canvas/Screen/Tiles/";
    const std::string player = tiles + engine::EnumName(c.savedPlayer);
    const std::string opponent = tiles + engine::EnumName(c.savedOpponent);
    // When the player falls back to Random its mark is on the Random tile, which the test of the
    // side selectors covers.
    if (c.savedPlayer != Command::Random) {
      EXPECT_TRUE(Find(player + "/Selected")->ActiveSelf());
      EXPECT_EQ(TextAt(player + "/Selected"), "YOU");
    }
    // The Random tile has a second mark for the opponent, as both sides may be Random at once. The
    // first case therefore looks at "Random/Selected Alt", the second at "Canada/Selected".
    EXPECT_TRUE(Find(opponent + (c.savedOpponent == Command::Random ? "/Selected Alt" : "/Selected"))->ActiveSelf());
    // No case uses Germany, so a mark there would mean that tiles are marked without regard to the
    // pair.
    EXPECT_FALSE(Find(tiles + "Germany/Selected")->ActiveSelf());
  }
}

TEST_F(ScreensTest, TheSideSelectorsSwitchTheEditedSideAndRandomCarriesBothMarks) {
  CommandManager::SetPlayerCommand(Command::Random);
  CommandManager::SetOpponentCommand(Command::Random);
  gm->GoToState(AppState::Team, true, 0);
  Run(0.1);
  auto* screen = Find("Command/Canvas/Screen")->GetComponent<TeamScreen>();
  const std::string random = "Command/Canvas/Screen/Tiles/Random";
  // Both sides are on the same tile here, so the two marks must be shown together, each with its
  // own label.
  EXPECT_TRUE(Find(random + "/Selected")->ActiveSelf());
  EXPECT_TRUE(Find(random + "/Selected Alt")->ActiveSelf());
  EXPECT_EQ(TextAt(random + "/Selected"), "YOU");
  EXPECT_EQ(TextAt(random + "/Selected Alt"), "RIVAL");

  Press("Command/Canvas/Screen/Sides/Your team");  // the side already edited: nothing changes
  EXPECT_EQ(screen->EditedSide(), CommandType::Player);
  Press("Command/Canvas/Screen/Sides/Opponent");
  EXPECT_EQ(screen->EditedSide(), CommandType::Opponent);
  EXPECT_TRUE(Find("Command/Canvas/Screen/Sides/Opponent/Mark")->ActiveSelf());
  EXPECT_FALSE(Find("Command/Canvas/Screen/Sides/Your team/Mark")->ActiveSelf());
  Press("Command/Canvas/Screen/Tiles/Finland");
  EXPECT_EQ(CommandManager::GetOpponentCommand(), Command::Finland);
  EXPECT_EQ(CommandManager::GetPlayerCommand(), Command::Random);  // Random never clashes
}

// Every tile's figure wears its team's dark kit; Random has none.
TEST_F(ScreensTest, TeamTilesShowTheirTeamsInTheirKits) {
  gm->GoToState(AppState::Team, true, 0);
  Run(0.1);
  // A nation, a club and a team of a past year, so that the kit lookup is tried for different
  // kinds of team.
  for (Command team : {Command::Russia, Command::Bumblebees, Command::USA_1980}) {
    SCOPED_TRACE(engine::EnumName(team));
    engine::Node* figure = Find("Command/Canvas/Screen/Tiles/" + engine::EnumName(team) + "/Figure");
    ASSERT_NE(figure, nullptr);
    const CommandData* kit = CommandManager::GetCommandData(team, FormType::Dark);
    ASSERT_NE(kit, nullptr);
    EXPECT_EQ(figure->GetComponent<Player>()->Sweater->Sprite, kit->Sweater);
  }
  EXPECT_FALSE(Find("Command/Canvas/Screen/Tiles/Random/Figure")->ActiveSelf());

  // Each figure stands on its tile's centre (a little raised), seen through the main camera.
  auto* camera = app->World().FindObjectOfType<engine::Camera>(false);
  ASSERT_NE(camera, nullptr);
  for (const char* tile : {"Grasshoppers", "Germany", "USA_1980"}) {
    SCOPED_TRACE(tile);
    engine::Node* node = Find(std::string("Command/Canvas/Screen/Tiles/") + tile);
    const engine::Vec2 centre = node->GetComponent<engine::RectTransform>()->CanvasRect().Center();
    // The figure has a world position while the tile is laid out in canvas units. Projecting the
    // figure through the camera makes the two comparable, and the anchor's own offset is then the
    // only difference left, within half a unit.
    const engine::Vec2 standing = WorldAnchor::CanvasPointOf(*camera, node->FindChild("Figure")->Position());
    const engine::Vec2 offset = node->FindChild("Figure")->GetComponent<CanvasAnchor>()->Offset;
    EXPECT_NEAR(standing.x, centre.x + offset.x, 0.5f);
    EXPECT_NEAR(standing.y, centre.y + offset.y, 0.5f);
    // Drawn over the tiles: every part of the figure is on the layer that comes after the canvases.
    for (auto* sprite : node->FindChild("Figure")->GetComponentsInChildren<engine::SpriteRenderer>(true))
      EXPECT_EQ(sprite->SortingLayer, "UI") << sprite->GetNode()->Path();
  }
  // The chosen teams' tiles are framed, the others not.
  const std::string tiles = "Command/Canvas/Screen/Tiles/";
  // This test does not set the pair, so the tile is derived from whatever team the player has at
  // this point.
  const std::string player = tiles + engine::EnumName(CommandManager::GetPlayerCommand());
  engine::Node* frame = Find(player + "/Selected/Frame/Outline");
  ASSERT_NE(frame, nullptr);
  EXPECT_TRUE(frame->ActiveInHierarchy());
  EXPECT_EQ(frame->ChildCount(), 4u) << "four edges";
  const engine::Rect tile = Find(player)->GetComponent<engine::RectTransform>()->CanvasRect();
  const engine::Rect outline = Find(player + "/Selected/Frame")->GetComponent<engine::RectTransform>()->CanvasRect();
  // Only the centres are compared; the frame may be larger or smaller than the tile.
  EXPECT_NEAR(outline.Center().x, tile.Center().x, 0.5f);
  EXPECT_NEAR(outline.Center().y, tile.Center().y, 0.5f);
  EXPECT_FALSE(Find(tiles + "Germany/Selected/Frame")->ActiveInHierarchy());
}

TEST_F(ScreensTest, APressedButtonPlaysItsPressAnimation) {
  gm->GoToState(AppState::Team, true, 0);
  Run(0.1);
  const std::string side = "Command/Canvas/Screen/Sides/Your team";  // edited already: it stays
  ASSERT_NE(Find(side), nullptr);
  auto* animator = Find(side)->GetComponent<engine::Animator>();
  ASSERT_NE(animator, nullptr);
  EXPECT_EQ(animator->GetCurrentStateInfo().name, "Idle");
  Find(side)->GetComponent<engine::Button>()->Click();
  // The state changes within the click itself, before any frame has run.
  EXPECT_EQ(animator->GetCurrentStateInfo().name, "Click");
  // One step of 0.07 s lands part-way through the press, while the button is still smaller. Half a
  // second later the clip is over and the scale is back to 1, so a longer step here would miss the
  // shrink.
  app->World().Frame(0.07f);
  EXPECT_LT(Find(side)->LocalScale().x, 0.97f);  // pressed in
  Run(0.5);
  EXPECT_EQ(animator->GetCurrentStateInfo().name, "Idle");
  EXPECT_FLOAT_EQ(Find(side)->LocalScale().x, 1);
}

// Pairings are numbered alike in the pair list, the result list and the scores: 0 to 3 are the
// quarter-finals, 4 and 5 the semi-finals, 6 the final and 7 the match for third place. Pairing p
// fills slots 2p and 2p + 1, its first team in the even one.
class BracketTest : public ScreensTest {
 protected:
  // Opens the bracket screen on a tournament as given (a round under way, nothing to close).
  PlayoffsScreen* Open(std::vector<std::pair<Command, Command>> pairs, std::vector<std::pair<int32_t, int32_t>> results,
                       Command user) {
    // The tournament must be in place before GoToState, since the screen is filled from it on
    // entry. The lists come in by value, so a caller can open the bracket again and again with its
    // own copies.
    TournamentMode& t = gm->Playoffs();
    t.PlayoffState = PlayoffState::State_1_2;
    t.PlayoffCurrentResult = {0, 0};
    t.PlayoffArCommandPairs = std::move(pairs);
    t.PlayoffArResults = std::move(results);
    t.PlayoffPlayerCommand = user;
    gm->GoToState(AppState::Playoffs, true, 0);
    Run(0.1);
    // Null when the screen or its component is missing, which callers can assert on.
    engine::Node* screen = Find("Playoffs/Canvas/Screen");
    return screen ? screen->GetComponent<PlayoffsScreen>() : nullptr;
  }
  // Collects the figures in pairing order, hidden ones included. The third-place column comes
  // after the final to match its place in the pair list; another order of columns would shift the
  // slot numbers the tests use.
  std::vector<Player*> Figures() {
    std::vector<Player*> out;
    for (const char* column : {"Quarter-finals", "Semi-finals", "Final", "Third Place/Slots"})
      for (engine::Node* slot : Find(std::string("Playoffs/Canvas/Screen/") + column)->Children())
        out.push_back(slot->FindChild("Figure")->GetComponent<Player>());
    return out;
  }
  static bool Blinking(Player* figure) { return figure->GetComponent<Blink>()->Enabled(); }
  bool ThirdPlaceShown() { return Find("Playoffs/Canvas/Screen/Third Place")->ActiveSelf(); }
  // Takes a pairing counted from 0, while the label nodes count from 1: pairing 4, the first
  // semi-final, is "Score 5". A hidden label gives a marker, so its leftover text cannot pass for
  // a result.
  std::string Score(int pairing) {
    engine::Node* label = Find("Playoffs/Canvas/Screen/Scores/Score " + std::to_string(pairing + 1));
    return label->ActiveSelf() ? label->GetComponent<engine::Text>()->GetText() : "(hidden)";
  }

  const std::vector<std::pair<Command, Command>> quarterFinals = {{Command::Russia, Command::Canada},
                                                                   {Command::USA, Command::Sweden},
                                                                   {Command::Finland, Command::Czech},
                                                                   {Command::Slovakia, Command::Germany}};
};

TEST_F(BracketTest, AFreshBracketDressesFourPairingsAndBlinksTheUsersFigure) {
  ASSERT_NE(Open(quarterFinals, {}, Command::Sweden), nullptr);
  std::vector<Player*> figures = Figures();
  ASSERT_EQ(figures.size(), 16u);
  // Four pairings fill the first eight slots; the other eight exist in the scene but stay
  // inactive.
  for (int slot = 0; slot < 16; ++slot) EXPECT_EQ(figures[slot]->GetNode()->ActiveSelf(), slot < 8) << slot;
  // Slots 2 and 3 hold the second pairing, USA against Sweden. The first team of a pairing wears
  // the dark kit and the second the light one.
  EXPECT_EQ(figures[2]->Sweater->Sprite, CommandManager::GetCommandData(Command::USA, FormType::Dark)->Sweater);
  EXPECT_EQ(figures[3]->Sweater->Sprite, CommandManager::GetCommandData(Command::Sweden, FormType::Light)->Sweater);
  // Sweden is the second team of pairing 1, hence slot 2 * 1 + 1 = 3.
  for (int slot = 0; slot < 8; ++slot) EXPECT_EQ(Blinking(figures[slot]), slot == 3) << slot;
  EXPECT_EQ(Score(0), "(hidden)");
  EXPECT_FALSE(ThirdPlaceShown());
  // The bracket's lines: a bracket and a stroke for each of the six feeding pairs.
  EXPECT_EQ(Find("Playoffs/Canvas/Screen/Objects")->ChildCount(), 12u);
}

TEST_F(BracketTest, ResultsShowWithWinnersCelebratingAndTheThirdPlaceOnlyForASemiFinalLoser) {
  auto pairs = quarterFinals;
  // The semi-finals follow from the four results passed below: 1:2 sends Canada on, 0:2 Sweden,
  // 2:1 Finland, and the draw 2:2 Germany, the second team.
  pairs.push_back({Command::Canada, Command::Sweden});
  pairs.push_back({Command::Finland, Command::Germany});
  ASSERT_NE(Open(pairs, {{1, 2}, {0, 2}, {2, 1}, {2, 2}}, Command::Sweden), nullptr);
  std::vector<Player*> figures = Figures();
  EXPECT_EQ(Score(0), "1:2");
  EXPECT_EQ(figures[1]->Amotion, AmotionType::Victory);  // Canada won 2 to 1
  EXPECT_EQ(figures[0]->Amotion, AmotionType::Losing);
  EXPECT_EQ(figures[6]->Amotion, AmotionType::Losing);  // a draw counts for the second team
  EXPECT_EQ(figures[7]->Amotion, AmotionType::Victory);
  // Sweden is second in pairing 4, so slot 9. Its quarter-final in slot 3 is decided and no longer
  // blinks, so the blinking moves along with the user.
  EXPECT_TRUE(Blinking(figures[9]));  // the user's semi-final
  EXPECT_FALSE(Blinking(figures[3]));
  // The semi-finals have teams but no results yet, so their labels stay hidden.
  EXPECT_EQ(Score(4), "(hidden)");
  EXPECT_FALSE(ThirdPlaceShown());

  struct Case {
    const char* what;
    Command user;
    bool thirdPlace;
  };
  pairs.push_back({Command::Canada, Command::Germany});  // the final
  pairs.push_back({Command::Sweden, Command::Finland});  // for third place
  // The two added results decide the semi-finals: 2:0 puts Canada in the final over Sweden, and
  // 1:2 puts Germany there over Finland. Sweden and Finland are left to play for third place.
  const std::vector<std::pair<int32_t, int32_t>> results = {{1, 2}, {0, 2}, {2, 1}, {2, 2}, {2, 0}, {1, 2}};
  // The third-place part is hidden for Canada, who plays the final. It shows for Sweden, who plays
  // in that match, and also for Russia, who went out in the first round.
  for (const Case& c : {Case{"in the match for third place", Command::Sweden, true},
                        Case{"in the final", Command::Canada, false},
                        Case{"out in the quarter-finals", Command::Russia, true}}) {
    SCOPED_TRACE(c.what);
    Open(pairs, results, c.user);
    EXPECT_EQ(ThirdPlaceShown(), c.thirdPlace);
    figures = Figures();
    int blinking = 0;
    // A figure that is not shown may still have its blinking enabled, so only active figures are
    // counted.
    for (Player* figure : figures) blinking += figure->GetNode()->ActiveSelf() && Blinking(figure) ? 1 : 0;
    // Russia has no pairing left to play, so nothing blinks; the other two users each have one
    // open pairing and one blinking figure.
    EXPECT_EQ(blinking, c.user == Command::Russia ? 0 : 1);
  }
}

TEST_F(BracketTest, EverySlotShowsItsTeamsFlagAndNameTheUsersIsFramedAsYouAndTheCupSlotTheWinner) {
  auto pairs = quarterFinals;
  pairs[3].second = Command::Grasshoppers;  // a club: its logo stands for a flag
  pairs.push_back({Command::Canada, Command::Sweden});
  pairs.push_back({Command::Finland, Command::Grasshoppers});
  pairs.push_back({Command::Sweden, Command::Grasshoppers});  // the final
  pairs.push_back({Command::Canada, Command::Finland});
  // Six results, up to the semi-finals: 0:2 sends Sweden on over Canada, and 1:2 Grasshoppers over
  // Finland, which gives the final and the third-place pair above. The final's own score depends
  // on the case and is added in the loop.
  const std::vector<std::pair<int32_t, int32_t>> results = {{1, 2}, {0, 2}, {2, 1}, {2, 2}, {0, 2}, {1, 2}};
  struct Case {
    const char* what;
    // How many entries from the start of each list are used: 4 pairings are the quarter-finals
    // alone, 8 the full bracket. A result count of 7 means that the final has been played.
    size_t pairings, results;
    Command user;
    Command champion;  // Random: no cup slot yet
  };
  for (const Case& c : {Case{"a fresh bracket", 4, 0, Command::Sweden, Command::Random},
                        Case{"the final under way", 8, 6, Command::Sweden, Command::Random},
                        Case{"the user won the final", 8, 7, Command::Sweden, Command::Sweden},
                        Case{"a club won it", 8, 7, Command::Canada, Command::Grasshoppers}}) {
    SCOPED_TRACE(c.what);
    // The list holds six results, so a count of 7 has to be cut to 6 or the range would run past
    // its end.
    std::vector<std::pair<int32_t, int32_t>> shown(results.begin(), results.begin() + std::min<size_t>(c.results, 6));
    // The score is chosen to make the expected champion win: Sweden is first in the final and gets
    // 2:1, Grasshoppers is second and gets 0:2.
    if (c.results == 7) shown.push_back(c.champion == Command::Sweden ? std::pair{2, 1} : std::pair{0, 2});
    ASSERT_NE(Open({pairs.begin(), pairs.begin() + c.pairings}, shown, c.user), nullptr);
    std::vector<CommandCircle*> slots;
    for (const char* column : {"Quarter-finals", "Semi-finals", "Final", "Third Place/Slots"})
      for (engine::Node* slot : Find(std::string("Playoffs/Canvas/Screen/") + column)->Children())
        slots.push_back(slot->GetComponent<CommandCircle>());
    ASSERT_EQ(slots.size(), 16u);
    for (size_t p = 0; p < c.pairings; ++p)
      for (int side = 0; side < 2; ++side) {
        const Command team = side == 0 ? pairs[p].first : pairs[p].second;
        CommandCircle* slot = slots[2 * p + side];
        SCOPED_TRACE(slot->GetNode()->Path());
        const std::string flag = CommandManager::GetCountryFlag(team);
        // A team without a country flag, such as the club here, must show its logo in the same
        // image.
        EXPECT_EQ(slot->Flag->Sprite, flag.empty() ? CommandManager::GetCommandLogo(team) : flag);
        // Without this check the comparison above would also pass if both the flag and the logo
        // were missing.
        EXPECT_FALSE(slot->Flag->Sprite.empty());
        EXPECT_TRUE(slot->Flag->GetNode()->ActiveSelf());
        EXPECT_EQ(slot->ShortName->GetText(), StringExtension::ToStringShort(team));
        // Every slot of the user's team carries the steady mark, blinking or not.
        EXPECT_EQ(slot->You->ActiveSelf(), team == c.user);
      }
    // Slots without a pairing yet must not keep a mark from an earlier case, as the same
    // application is reused. With 8 pairings the range is empty.
    for (size_t s = 2 * c.pairings; s < 16; ++s) EXPECT_FALSE(slots[s]->You->ActiveSelf()) << s;
    EXPECT_EQ(Find("Playoffs/Canvas/Screen/Champion")->ActiveSelf(), c.champion != Command::Random);
    if (c.champion == Command::Random) continue;
    auto* cup = Find("Playoffs/Canvas/Screen/Champion/Slot")->GetComponent<CommandCircle>();
    EXPECT_EQ(cup->ShortName->GetText(), StringExtension::ToStringShort(c.champion));
    // The mark is looked at through its parents, so it counts only if the cup slot itself is
    // shown.
    EXPECT_EQ(cup->You->ActiveInHierarchy(), c.champion == c.user);
    EXPECT_EQ(cup->Player->Amotion, AmotionType::Victory);
  }
  EXPECT_EQ(Find("Playoffs/Canvas/Screen/Quarter-finals/Slot 2/You/Tag/Label")->GetComponent<engine::Text>()->GetText(),
            "YOU");
}

TEST_F(ScreensTest, TheGameListFillsItsBlocksPageByPage) {
  gm->GoToState(AppState::GameSelection, true, 0);
  Run(0.1);
  const std::vector<LegendaryGame>& games = DataLists::GetSettings()->LegendaryGames;
  ASSERT_FALSE(games.empty());
  const std::string pagesPath = "GameSelection/Canvas/Screen/Pages";
  auto* pages = Find(pagesPath)->GetComponent<Pages>();
  ASSERT_NE(pages, nullptr);
  // The page size is read from the scene, so the test follows a change in the number of blocks on
  // the first page.
  const int perPage = static_cast<int>(Find(pagesPath + "/Container/Page 1")->ChildCount());
  std::vector<GameBlock*> blocks;
  // Pages are flattened in scene order, so a block's position in this list is the index of its
  // game.
  for (engine::Node* page : Find(pagesPath + "/Container")->Children())
    for (engine::Node* block : page->Children()) blocks.push_back(block->GetComponent<GameBlock>());
  for (size_t p = 0; p < blocks.size(); ++p) {
    SCOPED_TRACE(p);
    // Blocks left over after the last game must be hidden.
    EXPECT_EQ(blocks[p]->GetNode()->ActiveSelf(), p < games.size());
    if (p >= games.size()) continue;
    EXPECT_EQ(blocks[p]->Year->GetText(), std::to_string(games[p].Year));
    EXPECT_EQ(blocks[p]->Command1Flag->Sprite, CommandManager::GetCountryFlag(games[p].Command1));
    // The stage number counts from 0 like the list, while the block nodes and the pages count from
    // 1.
    EXPECT_EQ(blocks[p]->StageNumber, static_cast<int>(p));
  }
  EXPECT_EQ(pages->CurrentPageIndex(), 1);
  EXPECT_TRUE(Find(pagesPath + "/Container/Page 1")->ActiveSelf());
  EXPECT_FALSE(Find(pagesPath + "/Container/Page 2")->ActiveSelf());
  EXPECT_EQ(TextAt(pagesPath + "/Pager"), Pages::PagerText(pages->PageCount(), 1));

  // No time passes after the click, so the slide has only just begun when the next checks look at
  // it.
  Press(pagesPath + "/Next", 0);
  EXPECT_EQ(pages->CurrentPageIndex(), 2);  // counted at the start of the slide
  EXPECT_TRUE(pages->IsLocked());
  Press(pagesPath + "/Prev", 0);  // during the slide: nothing
  EXPECT_EQ(pages->CurrentPageIndex(), 2);
  // One second is longer than the slide, after which the lock is released and the old page is
  // hidden.
  Run(1);
  EXPECT_FALSE(pages->IsLocked());
  EXPECT_FALSE(Find(pagesPath + "/Container/Page 1")->ActiveSelf());
  // This takes the second page for the last one; with a third page the click would move on and the
  // checks below would fail. The button stays active, so Press still accepts it.
  Press(pagesPath + "/Next", 0);  // the last page: the arrow is grey
  EXPECT_EQ(pages->CurrentPageIndex(), 2);
  EXPECT_FALSE(pages->IsLocked());

  // The first block of page 2 is hidden unless the games overflow page 1. With 6 blocks on a page,
  // say, the node is "Game 7" and the stage it opens is 6.
  if (games.size() > static_cast<size_t>(perPage)) {
    Press(pagesPath + "/Container/Page 2/Game " + std::to_string(perPage + 1));
    EXPECT_EQ(gm->GetState(), AppState::GameInfo);
    EXPECT_EQ(gm->GetStage(), perPage);
  }
}

TEST(PagesTest, ThePagerMarksTheCurrentPage) {
  // There is one star for each page and a separator before, between and after them: a space, or a
  // bracket on either side of the current page. Three pages give three stars and four separators,
  // seven characters in all.
  EXPECT_EQ(Pages::PagerText(3, 2), " *[*]* ");
  EXPECT_EQ(Pages::PagerText(3, 1), "[*]* * ");
  EXPECT_EQ(Pages::PagerText(1, 1), "[*]");
  // No pages leave a single separator and no star, so the current page number 1 has nothing to
  // mark.
  EXPECT_EQ(Pages::PagerText(0, 1), " ");
}

}  // namespace
