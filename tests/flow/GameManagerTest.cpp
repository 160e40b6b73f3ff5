/*
 * Checks the game's flow controller by sending it from state to state in a headlessly booted
 * application. After each request a short run lets the change happen; then the tests read the
 * resulting state, scene, stage root, stored preferences, HUD nodes and logged analytics events.
 * Start-up events are set aside and cleared before a test begins, so the event log holds only what
 * the test itself caused. Further tests cover follow-up actions in game and real time, the rules
 * for tries, and pausing by the player or by the application going to the background.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "config/DataLists.h"
#include "engine/core/Call.h"
#include "gameplay/stage/Attack.h"
#include "Application.h"
#include "config/AppSettings.h"
#include "config/DataLists.h"
#include "core/GameSupport.h"
#include "config/DataLists.h"
#include "core/Prefs.h"
#include "engine/ui/Text.h"
#include "flow/GameManager.h"
#include "flow/PauseDialog.h"
#include "flow/TournamentMode.h"
#include "gameplay/stage/Game.h"
#include "localization/MessageSource.h"

using namespace rr;

namespace {

// Boots a new application with its own data directory for each test, so stage counters and
// preferences start fresh.
class GameManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dataDir = std::filesystem::temp_directory_path() /
              ("rr-flow-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dataDir);
    app = std::make_unique<Application>(ApplicationOptions{{}, dataDir});
    // A returning player: the puck's hint was confirmed long ago, so it neither covers the stage
    // nor holds off the pause.
    Prefs::SetInt("Hint Puck", 1);
    app->Boot();
    Run(0.1);
    gm = GameManager::Instance();
    ASSERT_NE(gm, nullptr);
    // Analytics gets ready on its own, in wall-clock time, so this sleeps and does not advance the
    // game. It gives up after 200 waits of 5 ms, about a second, and the assertion below then
    // stops the test.
    for (int i = 0; i < 200 && !gm->IsAnalyticsInit(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(gm->IsAnalyticsInit());
    // Being initialised does not mean the first event is logged yet. Running out of waits is no
    // failure here: startEvents then stays empty and the test that compares it reports that.
    for (int i = 0; i < 200 && app->Analytics().Events().empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Copied before the log is cleared, as the start-up events could not be read afterwards.
    startEvents = app->Analytics().Events();
    app->Analytics().Clear();
  }
  void TearDown() override {
    app.reset();
    std::filesystem::remove_all(dataDir);
  }
  void Run(double seconds) { app->RunHeadless(seconds); }
  std::vector<std::string> Events() { return app->Analytics().Events(); }
  // Matches the whole event name and ignores its position; tests that care about order read
  // Events() directly.
  bool Logged(const std::string& e) {
    auto ev = Events();
    return std::find(ev.begin(), ev.end(), e) != ev.end();
  }
  // Finds the stage as the root node carrying a Game component, and gives null while no stage is
  // loaded.
  engine::Node* StageRoot() {
    for (engine::Node* r : app->World().Roots())
      if (r->GetComponent<Game>()) return r;
    return nullptr;
  }
  // Opens the stage list and plays the stage at `position`.
  void PlayStage(int position) {
    gm->GoToState(AppState::StageSelection, true, 0);
    Run(0.1);
    gm->GoToState(AppState::Game, true, position);
    Run(0.1);
  }

  std::filesystem::path dataDir;
  std::vector<std::string> startEvents;
  std::unique_ptr<Application> app;
  GameManager* gm = nullptr;
};

TEST_F(GameManagerTest, StartUpReachesTheMainMenu) {
  EXPECT_EQ(gm->GetState(), AppState::MainMenu);
  EXPECT_EQ(app->World().ActiveScene(), static_cast<int>(Scene::MainMenu));
}

// Position 2 is the third stage, hence "003". The counter goes from 0 to 1 both in memory and in
// the stored preferences.
TEST_F(GameManagerTest, GameStartsTheChosenStageInTheFirstCycleAndCountsIt) {
  PlayStage(2);
  EXPECT_EQ(gm->GetState(), AppState::StageStart);
  EXPECT_EQ(gm->GetNewGameType(), NewGameType::NewGame);
  EXPECT_EQ(app->World().ActiveScene(), static_cast<int>(Scene::Game));
  ASSERT_NE(StageRoot(), nullptr);
  EXPECT_EQ(StageRoot()->Name(), DataLists::GetSettings()->AttackStages[2]->Name());
  EXPECT_EQ(gm->StageText, "003");
  EXPECT_TRUE(gm->CanPaused);
  EXPECT_EQ(gm->GetStageCounter(), 1);
  EXPECT_EQ(Prefs::GetInt(Prefs::STAGE_COUNTER, 0), 1);
  auto ev = Events();
  // Guards the two indexed reads; events logged after these two are allowed.
  ASSERT_GE(ev.size(), 2u);
  EXPECT_EQ(ev[0], "start_game_stages");
  EXPECT_EQ(ev[1], "stage_started");
  engine::Node* demoMode = GameSupport::Find(GameSupport::OBJECT_DEMO_MODE);
  ASSERT_NE(demoMode, nullptr);
  EXPECT_TRUE(demoMode->ActiveSelf());
}

TEST_F(GameManagerTest, RepeatRecordsStageStartLogsTheRepeatAndDoesNotCount) {
  PlayStage(0);
  // Drops the first start's own stage_started, so the check below speaks only of the repeat.
  app->Analytics().Clear();
  gm->GoToState(AppState::StageRepeat, true, 0);
  Run(0.1);
  EXPECT_EQ(gm->GetState(), AppState::StageStart);
  EXPECT_TRUE(Logged("stage_repeated"));
  EXPECT_FALSE(Logged("stage_started"));
  // Still the 1 from PlayStage: a repeat adds nothing.
  EXPECT_EQ(gm->GetStageCounter(), 1);
  EXPECT_EQ(StageRoot()->Name(), DataLists::GetSettings()->AttackStages[0]->Name());
}

TEST_F(GameManagerTest, NextStageAdvancesAndWrapsIntoTheNextCycle) {
  const int last = static_cast<int>(DataLists::GetSettings()->AttackStages.size()) - 1;
  // Starts one before the last, so the first step stays in the cycle and the second wraps. With
  // ten stages the positions would be 8, 9 and 0.
  PlayStage(last - 1);
  gm->GoToState(AppState::StageStartNext, true, 0);
  Run(0.1);
  EXPECT_EQ(gm->GetStage(), last);
  EXPECT_EQ(gm->GetNewGameType(), NewGameType::NewGame);
  gm->GoToState(AppState::StageStartNext, true, 0);
  Run(0.1);
  EXPECT_EQ(gm->GetStage(), 0);
  EXPECT_EQ(gm->GetNewGameType(), NewGameType::NewGamePlus);
  // One try fewer than the 5 of the first cycle.
  EXPECT_EQ(gm->GetTryiesCount(), 4);
  engine::Node* ngPlus = GameSupport::Find(GameSupport::OBJECT_NEWGAME_PLUS);
  ASSERT_NE(ngPlus, nullptr);
  EXPECT_TRUE(ngPlus->ActiveSelf());
  // The cycle's first stage says what it changes; the next stages only carry the mark.
  engine::Node* note = ngPlus->FindChild("Note");
  ASSERT_NE(note, nullptr);
  EXPECT_TRUE(note->ActiveInHierarchy());
  EXPECT_EQ(note->GetComponent<engine::Text>()->GetText(), "EVERY STAGE AGAIN WITH FEWER TRIES");
  EXPECT_EQ(gm->GetState(), AppState::StageStart);
  // One for PlayStage and one for each of the two next steps; the wrap counts like an ordinary
  // start.
  EXPECT_EQ(gm->GetStageCounter(), 3);
  gm->GoToState(AppState::StageStartNext, true, 0);
  Run(0.1);
  // Looked up again, so the check does not lean on a node found before another stage start.
  ngPlus = GameSupport::Find(GameSupport::OBJECT_NEWGAME_PLUS);
  ASSERT_NE(ngPlus, nullptr);
  EXPECT_TRUE(ngPlus->ActiveSelf());
  EXPECT_FALSE(ngPlus->FindChild("Note")->ActiveSelf());
  // Choosing from the list plays the first cycle again.
  PlayStage(0);
  EXPECT_EQ(gm->GetNewGameType(), NewGameType::NewGame);
}

// However a stage starts, its first shot is its first try: a goal with it is worth three stars.
TEST_F(GameManagerTest, EveryWayIntoAStageStartsAtItsFirstTry) {
  for (const AppState way : {AppState::StageRepeat, AppState::StageStartNext}) {
    PlayStage(0);
    gm->GoToState(way, true, 0);
    Run(0.1);
    auto* game = StageRoot() ? StageRoot()->GetComponent<Game>() : nullptr;
    ASSERT_NE(game, nullptr) << engine::EnumName(way);
    EXPECT_EQ(game->CurrentTry(), 1) << engine::EnumName(way);
    EXPECT_EQ(int(game->StarCount), 3) << engine::EnumName(way);
  }
  // The player's way: a goal, then the win dialog's NEXT once the stars have been shown.
  PlayStage(0);
  auto* first = dynamic_cast<Attack*>(Game::InstanceIfAny());
  // The cast gives null both when no stage is running and when the stage is not an Attack, so this
  // one check covers both before the puck is used.
  ASSERT_TRUE(first && first->CurrentPuck());
  // The aim depends on the stage's orientation: 90 degrees when movement is vertical, otherwise
  // 270.
  first->CurrentPuck()->SetJoystickDegrees(first->IsVerticalMovement ? 90.f : 270.f);
  // The aim is held for a moment before the release below shoots. The five seconds after that let
  // the shot play out, and StageClear confirms that it scored.
  Run(0.6);
  first->CurrentPuck()->PointerUp();
  Run(5);
  ASSERT_EQ(gm->GetState(), AppState::StageClear);
  Run(2.5);
  engine::Node* dialog = GameSupport::Find(GameSupport::OBJECT_WIN_DIALOG);
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(engine::InvokeMethod(dialog, "ScreenDialog", "StartNextStage"));
  // Has to outlast the half second the dialog waits before it passes the request on, plus the
  // start of the next stage.
  Run(1.5);
  auto* game = StageRoot() ? StageRoot()->GetComponent<Game>() : nullptr;
  ASSERT_NE(game, nullptr);
  EXPECT_EQ(gm->GetStage(), 1);
  EXPECT_EQ(game->CurrentTry(), 1);
  EXPECT_EQ(int(game->StarCount), 3);
}

// From the sixth stage on a stage may start with a challenge: the HUD names it, as the pause screen does.
TEST_F(GameManagerTest, TheHudNamesTheChallengeFromTheSixthStage) {
  // Makes a challenge certain wherever one is allowed, so position 4, the fifth stage, staying
  // without one is down to the stage rule and not to chance.
  AppSettings::GetSettings()->ChallengeProbability = 1;
  PlayStage(4);
  EXPECT_EQ(gm->Challenge, Challenge::None);
  EXPECT_FALSE(GameSupport::Find(GameSupport::OBJECT_CHALLENGE)->ActiveSelf());
  PlayStage(5);
  ASSERT_NE(gm->Challenge, Challenge::None);
  engine::Node* label = GameSupport::Find(GameSupport::OBJECT_CHALLENGE);
  ASSERT_NE(label, nullptr);
  EXPECT_TRUE(label->ActiveSelf());
  EXPECT_EQ(label->GetComponent<engine::Text>()->GetText(),
            "CHALLENGE: " + GetMessage(ChallengeMessageKey(gm->Challenge)));
}

// A demo neither counts nor logs a stage start, and the step after it does not advance. From
// position 1 with a count of 1, the demo leaves both alone; the next step plays position 1 again
// and raises the count to 2.
TEST_F(GameManagerTest, DemoIsWatchedWithoutCountingAndTheNextStepPlaysTheSameStage) {
  PlayStage(1);
  app->Analytics().Clear();
  gm->GoToState(AppState::StageDemo, true, 0);
  Run(0.1);
  EXPECT_TRUE(gm->IsDemo);
  EXPECT_EQ(gm->GetState(), AppState::StageDemo);
  EXPECT_EQ(Prefs::GetInt(Prefs::IS_VIEWED_DEMO, 0), 1);
  EXPECT_TRUE(Logged("stage_demo"));
  EXPECT_FALSE(Logged("stage_started"));
  EXPECT_EQ(gm->GetStageCounter(), 1);
  engine::Node* demo = GameSupport::Find(GameSupport::OBJECT_DEMO);
  ASSERT_NE(demo, nullptr);
  EXPECT_TRUE(demo->ActiveSelf());
  EXPECT_FALSE(GameSupport::Find(GameSupport::OBJECT_DEMO_MODE)->ActiveSelf());

  gm->GoToState(AppState::StageStartNext, true, 0);
  Run(0.1);
  EXPECT_FALSE(gm->IsDemo);
  EXPECT_EQ(gm->GetStage(), 1);
  EXPECT_EQ(gm->GetStageCounter(), 2);
}

TEST_F(GameManagerTest, LobbyWithoutAGameTypeDoesNothingAndMainMenuAbandonsATournament) {
  // No game type has been chosen since start-up, so there is no lobby to go to and the menu stays.
  gm->GoToState(AppState::GameLobby, true, 0);
  Run(0.1);
  EXPECT_EQ(gm->GetState(), AppState::MainMenu);
  EXPECT_EQ(app->World().ActiveScene(), static_cast<int>(Scene::MainMenu));

  gm->GoToState(AppState::Playoffs, true, 0);
  Run(0.1);
  EXPECT_EQ(gm->GetGameType(), GameType::Tournament);
  EXPECT_NE(gm->Playoffs().PlayoffState, PlayoffState::Start);
  gm->GoToState(AppState::GameModes, true, 0);
  Run(0.1);
  EXPECT_NE(gm->Playoffs().PlayoffState, PlayoffState::Start);  // going through the modes keeps the bracket
  gm->GoToState(AppState::MainMenu, true, 0);
  Run(0.1);
  EXPECT_EQ(gm->Playoffs().PlayoffState, PlayoffState::Start);
  // The same request as at the start now leads to the playoffs: the main menu reset the bracket
  // but kept the tournament as game type.
  gm->GoToState(AppState::GameLobby, true, 0);
  Run(0.1);
  EXPECT_EQ(gm->GetState(), AppState::Playoffs);
}

// With the scale at 0, five seconds finish the real-time wait and add nothing to the other. After
// the restart that one still needs its full 2 s: nothing at 1.9 s, done at 2.1 s.
TEST_F(GameManagerTest, GameTimeFollowUpsWaitOutAPauseRealTimeOnesDoNot) {
  int game = 0, real = 0;
  gm->StartRoutine(GameManager::ActionAfterWaitTime(2, [&] { ++game; }));
  gm->StartRoutine(GameManager::ActionAfterWaitRealTime(2, [&] { ++real; }));
  app->World().SetTimeScale(0);
  Run(5);
  EXPECT_EQ(game, 0);
  EXPECT_EQ(real, 1);
  app->World().SetTimeScale(1);
  Run(1.9);
  EXPECT_EQ(game, 0);
  Run(0.2);
  EXPECT_EQ(game, 1);
}

// A follow-up lives as long as the object it was started on. The one on the stage dies with the
// scene load, the one on the controller outlives it, but starting a stage cancels what the
// controller still has pending.
TEST_F(GameManagerTest, ControllerFollowUpsSurviveSceneLoadsUntilTheNextStageStart) {
  int onController = 0, onStage = 0;
  PlayStage(0);
  gm->StartRoutine(GameManager::ActionAfterWaitTime(1, [&] { ++onController; }));
  StageRoot()->GetComponent<Game>()->StartRoutine(GameManager::ActionAfterWaitTime(1, [&] { ++onStage; }));
  gm->GoToState(AppState::Settings, true, 0);  // a scene load destroys the stage, not the controller
  Run(1.5);
  EXPECT_EQ(onController, 1);
  EXPECT_EQ(onStage, 0);

  PlayStage(0);
  gm->StartRoutine(GameManager::ActionAfterWaitTime(1, [&] { ++onController; }));
  gm->GoToState(AppState::StageRepeat, true, 0);
  Run(1.5);
  // Still 1 from the first half: the repeat came before the second follow-up's one second was up.
  EXPECT_EQ(onController, 1);
}

TEST_F(GameManagerTest, TriesAndWinnerRules) {
  PlayStage(0);
  EXPECT_EQ(gm->GetTryiesCount(), 5);
  // The first number has to be below the second: 4 of 5 leaves a try, 5 of 5 does not.
  EXPECT_TRUE(gm->CanTry(4, 5));
  EXPECT_FALSE(gm->CanTry(5, 5));
  EXPECT_EQ(gm->GetWinner(CommandType::Opponent), CommandType::Opponent);
}

}  // namespace

namespace {

TEST_F(GameManagerTest, StartUpLogsTheProductStartEventOnceAnalyticsIsAvailable) {
  // Compares the whole list, so a second start-up event or a repeated one fails as well.
  EXPECT_EQ(startEvents, std::vector<std::string>{"start_ricochet_rink"});
}

// Pause() toggles and works only while a stage can be paused, whereas going to the background only
// ever pauses a stage and coming back does not resume it.
TEST_F(GameManagerTest, PauseTogglesDuringAStageOnlyAndBackgroundAlwaysPausesAStage) {
  gm->Pause();  // on the menu: not pausable
  EXPECT_FALSE(gm->IsPaused);
  gm->OnPause(true);  // background on a menu stops game time
  EXPECT_EQ(app->World().TimeScale(), 0.f);
  gm->OnPause(false);
  EXPECT_EQ(app->World().TimeScale(), 1.f);

  PlayStage(0);
  engine::Node* dialog = GameSupport::Find(GameSupport::OBJECT_PAUSE_DIALOG);
  ASSERT_NE(dialog, nullptr);
  gm->Pause();
  EXPECT_TRUE(gm->IsPaused);
  EXPECT_EQ(app->World().TimeScale(), 0.f);
  EXPECT_TRUE(dialog->ActiveSelf());
  gm->Pause();
  EXPECT_FALSE(gm->IsPaused);
  EXPECT_EQ(app->World().TimeScale(), 1.f);
  EXPECT_FALSE(dialog->ActiveSelf());

  app->World().BroadcastApplicationPause(true);
  app->World().BroadcastApplicationPause(false);
  EXPECT_TRUE(gm->IsPaused);  // back from the background: the pause dialog waits for the user
  EXPECT_TRUE(dialog->ActiveSelf());
  // Already paused at this point: a background notice that toggled would resume the game here.
  app->World().BroadcastApplicationPause(true);
  EXPECT_TRUE(gm->IsPaused);

  gm->GoToState(AppState::StageClear, true, 0);  // the outcome clears CanPaused
  // With pausing no longer allowed the call is ignored in both directions, so it does not resume
  // the paused game either.
  gm->Pause();
  EXPECT_TRUE(gm->IsPaused);
}

}  // namespace
