// Whole tournaments and legendary series, headless, through the controller and the stage road:
// every shot is a goal or a miss reported as the goal line and the stopped puck report them, and
// every dialog is left by its own button.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Application.h"
#include "config/AppSettings.h"
#include "config/DataLists.h"
#include "core/GameSupport.h"
#include "core/Prefs.h"
#include "engine/core/Call.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "flow/GameManager.h"
#include "flow/LegendaryMode.h"
#include "flow/TournamentMode.h"
#include "gameplay/figures/Player.h"
#include "gameplay/puck/Puck.h"
#include "gameplay/stage/Attack.h"
#include "localization/Localization.h"
#include "teams/CommandManager.h"
#include "gameplay/BootedApp.h"

using namespace rr;

namespace {

class ModeRoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dataDir = std::filesystem::temp_directory_path() /
              ("rr-mode-road-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dataDir);
    Localization::Reset();
    app = std::make_unique<Application>(ApplicationOptions{{}, dataDir});
    // A returning player: no first-time hint covers the stages.
    rr_test::ConfirmEveryHint();
    app->Boot();
    Run(0.1);
    gm = GameManager::Instance();
    ASSERT_NE(gm, nullptr);
  }
  void TearDown() override {
    app.reset();
    Localization::Reset();
    std::filesystem::remove_all(dataDir);
  }
  void Run(double seconds) { app->RunHeadless(seconds); }
  void Go(AppState state, int counter = 0) {
    gm->GoToState(state, true, counter);
    Run(0.1);
  }
  Attack* Stage() { return dynamic_cast<Attack*>(Game::InstanceIfAny()); }

  // One stage played to its end: a goal, or every try missed. Returns the dialog it shows.
  engine::Node* Shot(bool goal) {
    Attack* stage = Stage();
    EXPECT_NE(stage, nullptr);
    if (!stage) return nullptr;
    if (goal) {
      stage->Goal();
      Run(AppSettings::GetSettings()->TimeoutAfterStageClear + 0.2);
    } else {
      for (int i = 0; i < 10 && gm->GetState() == AppState::StageStart; ++i) {
        if (Puck* puck = stage->CurrentPuck()) puck->OnPuckStop.Invoke();
        Run(AppSettings::GetSettings()->TimeoutAfterStop + 0.2);
      }
    }
    EXPECT_EQ(gm->GetState(), goal ? AppState::StageClear : AppState::StageFailed);
    for (const char* name : {GameSupport::OBJECT_SERIES_INTERMEDIATE_DIALOG, GameSupport::OBJECT_SERIES_FINAL_DIALOG})
      if (engine::Node* d = GameSupport::Find(name); d && d->ActiveSelf()) return d;
    ADD_FAILURE() << "no series dialog shown";
    return nullptr;
  }
  static std::string TextBelow(engine::Node* node, const std::string& path) {
    engine::Node* n = node ? node->Find(path) : nullptr;
    auto* text = n ? n->GetComponent<engine::Text>() : nullptr;
    return text ? text->Value : "<no text>";
  }
  // Presses a button of the dialog and waits for the screen it leads to.
  void Press(engine::Node* dialog, const std::string& button) {
    engine::Node* n = dialog ? dialog->Find(button) : nullptr;
    auto* b = n ? n->GetComponent<engine::Button>() : nullptr;
    ASSERT_NE(b, nullptr) << button;
    ASSERT_TRUE(n->ActiveInHierarchy());
    b->Click();
    Run(0.7);
  }
  // Some active button of the screen leads back (its Back) or to the main menu.
  bool HasWayBack() {
    for (engine::Node* root : app->World().Roots())
      for (auto* button : root->GetComponentsInChildren<engine::Button>())
        if (button->GetNode()->ActiveInHierarchy())
          for (const engine::Call& call : button->OnClick)
            if (call.Method == "Back" || call.Method == "MainMenu") return true;
    return false;
  }
  static std::string Registered(const char* name) {
    engine::Node* n = GameSupport::Find(name);
    auto* text = n ? n->GetComponent<engine::Text>() : nullptr;
    return text ? text->Value : "<no text>";
  }
  // The series of the current round, shot by shot; the last dialog's own button leads back to
  // the bracket. Checks what each dialog says.
  void PlaySeries(const std::vector<bool>& shots) {
    Go(AppState::Game);  // the bracket's play button
    const Command opponent = gm->GetPlayoffPlayerOpponent();
    int wins = 0, losses = 0;
    for (size_t i = 0; i < shots.size(); ++i) {
      SCOPED_TRACE("shot " + std::to_string(i + 1));
      ASSERT_NE(Stage(), nullptr);
      // A tournament has far fewer stages than fitting templates: each is a new rink.
      EXPECT_TRUE(tournamentRinks.insert(Stage()->GetNode()->Name()).second) << Stage()->GetNode()->Name();
      EXPECT_EQ(CommandManager::Instance()->OpponentCommand, opponent);
      EXPECT_EQ(CommandManager::Instance()->PlayerCommand, gm->Playoffs().PlayoffPlayerCommand);
      engine::Node* dialog = Shot(shots[i]);
      ASSERT_NE(dialog, nullptr);
      (shots[i] ? wins : losses) += 1;
      const bool last = i + 1 == shots.size();
      EXPECT_EQ(dialog->Name(), last ? GameSupport::OBJECT_SERIES_FINAL_DIALOG : GameSupport::OBJECT_SERIES_INTERMEDIATE_DIALOG);
      EXPECT_EQ(TextBelow(dialog, "Panel/Score"), std::to_string(wins) + ":" + std::to_string(losses));
      EXPECT_EQ(TextBelow(dialog, "Panel/Message"),
                Localization::Instance().GetMessage(shots[i] ? MessageCode::YouWin : MessageCode::YouLose));
      EXPECT_TRUE(HasWayBack());
      Press(dialog, "Panel/Next");
      EXPECT_EQ(gm->GetState(), last ? AppState::Playoffs : AppState::StageStart);
    }
    EXPECT_TRUE(HasWayBack()) << "the bracket";
  }
  // A finished tournament hides the bracket's play button and shows what the user won.
  static void ExpectTrophy(const char* trophy) {
    engine::Node* play = GameSupport::Find(GameSupport::OBJECT_PLAY);
    ASSERT_NE(play, nullptr);
    EXPECT_FALSE(play->ActiveSelf());
    for (const char* t : {GameSupport::OBJECT_CUP, GameSupport::OBJECT_MEDAL_FOR_2_PLACE,
                          GameSupport::OBJECT_MEDAL_FOR_3_PLACE, GameSupport::OBJECT_LOL}) {
      engine::Node* n = GameSupport::Find(t);
      ASSERT_NE(n, nullptr) << t;
      EXPECT_EQ(n->ActiveSelf(), std::string(t) == trophy) << t;
    }
  }

  std::filesystem::path dataDir;
  std::unique_ptr<Application> app;
  GameManager* gm = nullptr;
  std::set<std::string> tournamentRinks;  // the one bracket a test plays
};

TEST_F(ModeRoadTest, ATournamentWonFromTheQuarterFinalToTheCup) {
  Go(AppState::GameModes);
  Go(AppState::Playoffs);
  const TournamentMode& t = gm->Playoffs();
  EXPECT_EQ(gm->GetGameType(), GameType::Tournament);
  ASSERT_EQ(t.PlayoffArCommandPairs.size(), 4u);
  const int counted = gm->GetStageCounter();
  PlaySeries({true, false, true});
  EXPECT_EQ(t.PlayoffState, PlayoffState::State_1_2);
  EXPECT_EQ(t.PlayoffArCommandPairs.size(), 6u);
  PlaySeries({true, true});
  EXPECT_EQ(t.PlayoffState, PlayoffState::Final);
  ASSERT_EQ(t.PlayoffArCommandPairs.size(), 8u);
  EXPECT_EQ(t.PlayoffArCommandPairs[6].first == t.PlayoffPlayerCommand ||
                t.PlayoffArCommandPairs[6].second == t.PlayoffPlayerCommand,
            true);
  PlaySeries({false, true, true});
  EXPECT_EQ(t.PlayoffState, PlayoffState::Start);
  EXPECT_STREQ(t.Trophy(), GameSupport::OBJECT_CUP);
  ExpectTrophy(GameSupport::OBJECT_CUP);
  EXPECT_EQ(t.PlayoffArResults.size(), 8u);
  EXPECT_EQ(t.Winner(6), t.PlayoffPlayerCommand);
  EXPECT_EQ(gm->GetStageCounter(), counted + 3);  // one per press of play
  // The next visit draws a new bracket.
  Go(AppState::Playoffs);
  EXPECT_EQ(t.PlayoffState, PlayoffState::State_1_4);
  EXPECT_EQ(t.Trophy(), nullptr);
}

TEST_F(ModeRoadTest, ATournamentLostInTheQuarterFinalEndsWithLol) {
  Go(AppState::Playoffs);
  const TournamentMode& t = gm->Playoffs();
  PlaySeries({false, true, false});
  EXPECT_EQ(t.PlayoffState, PlayoffState::Start);
  EXPECT_STREQ(t.Trophy(), GameSupport::OBJECT_LOL);
  ExpectTrophy(GameSupport::OBJECT_LOL);
}

TEST_F(ModeRoadTest, ALostSemiFinalLeadsToTheMatchForThirdPlace) {
  Go(AppState::Playoffs);
  const TournamentMode& t = gm->Playoffs();
  PlaySeries({true, true});
  PlaySeries({false, false});
  EXPECT_EQ(t.PlayoffState, PlayoffState::For3thPlace);
  ASSERT_EQ(t.PlayoffArCommandPairs.size(), 8u);
  // The loser of the other semi-final.
  const bool userInFirstSemi = t.Loser(4) == t.PlayoffPlayerCommand;
  EXPECT_EQ(gm->GetPlayoffPlayerOpponent(), userInFirstSemi ? t.Loser(5) : t.Loser(4));
  PlaySeries({true, true});
  ExpectTrophy(GameSupport::OBJECT_MEDAL_FOR_3_PLACE);
}

// Plays a legendary game to its end; returns the final dialog.
struct Series {
  int game;
  bool firstTeam;
  std::vector<bool> shots;
  MessageCode result;
};

TEST_F(ModeRoadTest, ALegendarySeriesChangesOrRepeatsHistory) {
  DataLists* lists = DataLists::GetSettings();
  ASSERT_NE(lists, nullptr);
  const Series cases[] = {
      // 1980: USA 4:3 USSR, played as the USSR: seven shots.
      {2, false, {true, false, true, true, false, false, true}, MessageCode::YouWin},
      // 1998: Czech Republic 1:0 Russia, played as the Czechs: three shots.
      {3, true, {true, false, true}, MessageCode::YouWin},
      {3, true, {false, true, false}, MessageCode::YouLose},
  };
  for (const Series& c : cases) {
    SCOPED_TRACE("game " + std::to_string(c.game));
    const LegendaryGame& game = lists->LegendaryGames[c.game];
    Go(AppState::GameSelection);
    Go(AppState::GameInfo, c.game);
    EXPECT_EQ(CommandManager::Instance()->PlayerCommand, game.Command1);
    // The information screen: the historic score, and which side may repeat its success.
    const LegendaryInfo info = LegendaryMode::Info(game);
    EXPECT_EQ(Registered(GameSupport::OBJECT_TOURNAMENT), info.Tournament);
    EXPECT_EQ(Registered(GameSupport::OBJECT_STATE), info.State);
    EXPECT_EQ(Registered(GameSupport::OBJECT_COMMAND1_SCORE), std::to_string(game.Score.first));
    EXPECT_EQ(Registered(GameSupport::OBJECT_COMMAND2_SCORE), std::to_string(game.Score.second));
    EXPECT_EQ(Registered(GameSupport::OBJECT_COMMAND1_TEXT),
              Localization::Instance().GetMessage(MessageCode::RepeatSuccess));
    EXPECT_EQ(Registered(GameSupport::OBJECT_COMMAND2_TEXT),
              Localization::Instance().GetMessage(MessageCode::ChangeHistory));
    engine::Node* objects = GameSupport::Find(GameSupport::OBJECT_OBJECTS);
    ASSERT_NE(objects, nullptr);
    Run(0.5);
    for (Player* figure : objects->GetComponentsInChildren<Player>())
      EXPECT_EQ(figure->Mood, figure->CommandType == CommandType::Player ? AmotionType::Victory : AmotionType::Losing);
    EXPECT_TRUE(HasWayBack());
    Go(c.firstTeam ? AppState::GameForCommand1 : AppState::GameForCommand2);
    const LegendaryMode& lg = gm->Legendary();
    ASSERT_EQ(lg.LGTryiesCount, static_cast<int>(c.shots.size()));
    EXPECT_EQ(lg.LGPlayerCommand, c.firstTeam ? game.Command1 : game.Command2);
    EXPECT_EQ(lg.LGPlayerFormType, c.firstTeam ? game.Command1FormType : OtherForm(game.Command1FormType));
    int goals = 0, misses = 0;
    std::set<std::string> rinks;
    for (size_t i = 0; i < c.shots.size(); ++i) {
      SCOPED_TRACE("shot " + std::to_string(i + 1));
      ASSERT_NE(Stage(), nullptr);
      // Far more templates fit than a series has shots: every shot is a new rink.
      EXPECT_TRUE(rinks.insert(Stage()->GetNode()->Name()).second) << Stage()->GetNode()->Name();
      EXPECT_EQ(lg.LGCurrentTry, static_cast<int>(i + 1));
      EXPECT_EQ(CommandManager::Instance()->PlayerCommand, lg.LGPlayerCommand);
      engine::Node* dialog = Shot(c.shots[i]);
      ASSERT_NE(dialog, nullptr);
      (c.shots[i] ? goals : misses) += 1;
      const bool last = i + 1 == c.shots.size();
      EXPECT_EQ(dialog->Name(), last ? GameSupport::OBJECT_SERIES_FINAL_DIALOG : GameSupport::OBJECT_SERIES_INTERMEDIATE_DIALOG);
      EXPECT_EQ(TextBelow(dialog, "Panel/Score"), std::to_string(goals) + ":" + std::to_string(misses));
      EXPECT_EQ(TextBelow(dialog, "Panel/Header"), Localization::Instance().GetMessage("Game Score"));
      const MessageCode said = last ? c.result : c.shots[i] ? MessageCode::Goal : MessageCode::Past;
      EXPECT_EQ(TextBelow(dialog, "Panel/Message"), Localization::Instance().GetMessage(said));
      // The side that won the series celebrates the last shot, whoever took it.
      const bool userCelebrates = last ? c.result == MessageCode::YouWin : c.shots[i];
      for (Player* figure : Stage()->GetNode()->GetComponentsInChildren<Player>()) {
        const bool celebrates = (figure->CommandType == CommandType::Player) == userCelebrates;
        EXPECT_EQ(figure->Mood, celebrates ? AmotionType::Victory : AmotionType::Losing) << figure->GetNode()->Path();
      }
      Press(dialog, "Panel/Next");
      EXPECT_EQ(gm->GetState(), last ? AppState::GameSelection : AppState::StageStart);
    }
    EXPECT_TRUE(HasWayBack()) << "the game list";
  }
}

// Bad content and stale state: the screens still come, and a way back with them.
TEST_F(ModeRoadTest, AMissingLegendaryGameOrAStaleTeamFallsBackToTheDefaults) {
  DataLists* lists = DataLists::GetSettings();
  ASSERT_NE(lists, nullptr);
  lists->LegendaryGames.clear();
  Go(AppState::GameSelection);
  Go(AppState::GameInfo, 4);
  EXPECT_EQ(gm->GetState(), AppState::GameInfo);
  EXPECT_TRUE(HasWayBack());
  Go(AppState::GameForCommand1);
  ASSERT_NE(Stage(), nullptr);  // the series plays with the teams it last had
  engine::Node* dialog = Shot(true);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->Name(), GameSupport::OBJECT_SERIES_FINAL_DIALOG);
  Press(dialog, "Panel/Main Menu");
  EXPECT_EQ(gm->GetState(), AppState::MainMenu);

  // A saved team no catalogue has any more plays the tournament as a nation.
  Prefs::SetInt(Prefs::PLAYER_COMMAND, 777);
  Go(AppState::Playoffs);
  const TournamentMode& t = gm->Playoffs();
  const auto& nations = CommandManager::NATIONAL_COMMANDS;
  EXPECT_NE(std::find(nations.begin(), nations.end(), t.PlayoffPlayerCommand), nations.end());
  EXPECT_NE(t.PlayoffPlayerCommand, Command::Random);
  PlaySeries({true, true});
  EXPECT_EQ(t.PlayoffState, PlayoffState::State_1_2);
}

}  // namespace
