// The dialogs as the game scene carries them: their buttons, the star animation, the pause button,
// the background pause and the hint dialogs, in both languages.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Application.h"
#include "config/AppSettings.h"
#include "core/GameSupport.h"
#include "core/Prefs.h"
#include "engine/core/Call.h"
#include "engine/core/Node.h"
#include "engine/core/Resources.h"
#include "engine/input/SdlInput.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "flow/DialogContent.h"
#include "flow/DialogManager.h"
#include "flow/GameManager.h"
#include "gameplay/stage/Game.h"
#include "localization/Localization.h"
#include "localization/Localizator.h"

using namespace rr;

namespace {

// Boots the whole application without a window and drives it through GameManager, with presses
// sent straight to the buttons. Start must come first in a test, since it creates app and sets gm;
// the helpers then look nodes up afresh on each call, because every change of stage replaces them.
class DialogSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Process id and test name together give each test its own data folder, and clearing it first
    // keeps preferences left by an aborted run from being picked up.
    dataDir = std::filesystem::temp_directory_path() /
              ("rr-dialog-scene-" + std::to_string(::getpid()) + "-" + info->name());
    std::filesystem::remove_all(dataDir);
  }
  void TearDown() override {
    // The application goes first, while its data folder and the language provider are still in
    // place. Localization is static, so without the reset its language would carry over into the
    // next test.
    app.reset();
    Localization::Reset();
    Localization::SetSystemLanguageProvider({});
    std::filesystem::remove_all(dataDir);
  }
  // The language stands for the system's: nothing is stored.
  void Start(const std::string& systemLanguage = "en_EN") {
    Localization::Reset();
    // The lambda copies the string, because the provider stays installed after Start and its
    // parameter are gone.
    Localization::SetSystemLanguageProvider([systemLanguage] { return systemLanguage; });
    app = std::make_unique<Application>(ApplicationOptions{{}, dataDir});
    // A returning player: the hints were confirmed long ago, so none covers a stage or holds off
    // the pause (a tournament draws any stage, a semaphore's or a gate's too).
    for (const char* kind : {"Puck", "Rotation", "PuckRandomAngle", "Semafor", "IronGate"})
      Prefs::SetInt(std::string("Hint ") + kind, 1);
    app->Boot();
    Run(0.1);
    gm = GameManager::Instance();
    ASSERT_NE(gm, nullptr);
  }
  void Run(double seconds) { app->RunHeadless(seconds); }
  engine::World& World() { return app->World(); }

  // Goes by way of the stage selection, so a second call within one test leaves the running stage
  // and enters a new one. position counts from 0: PlayStage(2) opens the stage shown as "003". The
  // short runs give each state change frames to take effect in.
  void PlayStage(int position) {
    gm->GoToState(AppState::StageSelection, true, 0);
    Run(0.1);
    gm->GoToState(AppState::Game, true, position);
    Run(0.1);
  }
  // A node below a registered dialog, by its path ("Panel/Next").
  static engine::Node* Below(engine::Node* node, const std::string& path) {
    // Goes down one direct child per part of the path. The loop stops at the first name not found
    // and the result is null; a null start gives null as well, so lookups can be chained without
    // checks between them.
    std::stringstream parts(path);
    std::string part;
    while (node && std::getline(parts, part, '/')) node = node->FindChild(part);
    return node;
  }
  static engine::Node* InDialog(const char* dialog, const std::string& path) {
    return Below(GameSupport::Find(dialog), path);
  }
  // A missing node or component gives a placeholder instead of a crash, so the comparison in the
  // test fails with a readable message.
  static std::string TextOf(engine::Node* node) {
    auto* text = node ? node->GetComponent<engine::Text>() : nullptr;
    return text ? text->Value : "<no text>";
  }
  // Calls Click directly, without pointer input or hit testing, so a press says nothing about
  // whether the button can be seen; tests that care check ActiveInHierarchy themselves. False
  // means that there was no node or no button on it.
  static bool Press(engine::Node* node) {
    auto* button = node ? node->GetComponent<engine::Button>() : nullptr;
    if (!button) return false;
    button->Click();
    return true;
  }
  Game* StageGame() { return Game::InstanceIfAny(); }

  std::filesystem::path dataDir;
  std::unique_ptr<Application> app;
  GameManager* gm = nullptr;
};

// What the content of the game scene binds, pressed as a person would, half a second before
// the controller acts.
TEST_F(DialogSceneTest, EveryStageEndAndPauseButtonLeadsWhereItSays) {
  // How the dialog came up: the stages mode's outcomes, a pause in each kind of game, and a
  // series screen between the stages of a tournament (shown here as the controller would).
  enum Opening { Cleared, Failed, Paused, PausedInDemo, PausedInTournament, PausedInLegendaryGame, InTournament };
  // One row is one button: how its dialog is brought up, its path below the dialog, and the state
  // and stage position it has to lead to.
  struct Case {
    const char* dialog;
    Opening opening;
    const char* button;
    AppState state;
    int stage;  // -1: not checked
  } cases[] = {
      {GameSupport::OBJECT_WIN_DIALOG, Cleared, "Panel/Next", AppState::StageStart, 2},
      {GameSupport::OBJECT_WIN_DIALOG, Cleared, "Panel/Repeat", AppState::StageStart, 1},
      {GameSupport::OBJECT_WIN_DIALOG, Cleared, "Panel/Stages", AppState::StageSelection, -1},
      {GameSupport::OBJECT_WIN_DIALOG, Cleared, "Panel/Main Menu", AppState::MainMenu, -1},
      {GameSupport::OBJECT_LOSE_DIALOG, Failed, "Panel/Repeat", AppState::StageStart, 1},
      {GameSupport::OBJECT_LOSE_DIALOG, Failed, "Panel/Demo", AppState::StageDemo, 1},
      {GameSupport::OBJECT_LOSE_DIALOG, Failed, "Panel/Stages", AppState::StageSelection, -1},
      {GameSupport::OBJECT_LOSE_DIALOG, Failed, "Panel/Main Menu", AppState::MainMenu, -1},
      {GameSupport::OBJECT_PAUSE_DIALOG, Paused, "Panel/Pause Buttons Stages/Repeat", AppState::StageStart, 1},
      {GameSupport::OBJECT_PAUSE_DIALOG, Paused, "Panel/Pause Buttons Stages/Demo", AppState::StageDemo, 1},
      {GameSupport::OBJECT_PAUSE_DIALOG, Paused, "Panel/Pause Buttons Stages/Stages", AppState::StageSelection, -1},
      {GameSupport::OBJECT_PAUSE_DIALOG, Paused, "Panel/Pause Buttons Stages/Main Menu", AppState::MainMenu, -1},
      {GameSupport::OBJECT_PAUSE_DIALOG, PausedInDemo, "Panel/Pause Buttons Demo/Play it yourself",
       AppState::StageStart, 1},
      {GameSupport::OBJECT_PAUSE_DIALOG, PausedInDemo, "Panel/Pause Buttons Demo/Stages", AppState::StageSelection,
       -1},
      {GameSupport::OBJECT_PAUSE_DIALOG, PausedInTournament, "Panel/Pause Buttons Tournament/Tournament",
       AppState::Playoffs, -1},
      {GameSupport::OBJECT_PAUSE_DIALOG, PausedInTournament, "Panel/Pause Buttons Tournament/Main Menu",
       AppState::MainMenu, -1},
      {GameSupport::OBJECT_PAUSE_DIALOG, PausedInLegendaryGame,
       "Panel/Pause Buttons Legendary Game/Legendary games", AppState::GameSelection, -1},
      {GameSupport::OBJECT_SERIES_INTERMEDIATE_DIALOG, InTournament, "Panel/Next", AppState::StageStart, -1},
      {GameSupport::OBJECT_SERIES_INTERMEDIATE_DIALOG, InTournament, "Panel/Main Menu", AppState::MainMenu, -1},
      {GameSupport::OBJECT_SERIES_FINAL_DIALOG, InTournament, "Panel/Next", AppState::Playoffs, -1},
      {GameSupport::OBJECT_SERIES_FINAL_DIALOG, InTournament, "Panel/Main Menu", AppState::MainMenu, -1},
  };
  Start();
  // All rows run in the same application, so each one also starts from whatever state the button
  // before it led to.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.dialog) + " " + c.button);
    switch (c.opening) {
      // Tournament and legendary games are entered through their own selection screens, since the
      // kind of game decides which set of pause buttons is shown.
      case PausedInTournament:
      case InTournament:
        gm->GoToState(AppState::Playoffs, true, 0);
        Run(0.1);
        gm->GoToState(AppState::Game, true, 0);
        Run(0.1);
        break;
      case PausedInLegendaryGame:
        gm->GoToState(AppState::GameSelection, true, 0);
        Run(0.1);
        gm->GoToState(AppState::GameForCommand1, true, 0);
        Run(0.1);
        break;
      default:
        // Position 1 keeps the outcomes apart: Next must give 2 and Repeat 1, and neither can be
        // mistaken for a position that fell back to 0.
        PlayStage(1);
    }
    ASSERT_NE(StageGame(), nullptr);
    // Now the dialog itself is brought up. The demo needs a state change and some frames of its
    // own before it can be paused, and the series dialogs are switched on directly.
    switch (c.opening) {
      case Cleared: gm->GoToState(AppState::StageClear, true, 0); break;
      case Failed: gm->GoToState(AppState::StageFailed, true, 0); break;
      case InTournament: GameSupport::Find(c.dialog)->SetActive(true); break;
      case PausedInDemo:
        gm->GoToState(AppState::StageDemo, true, 0);
        Run(0.1);
        gm->Pause();
        break;
      default: gm->Pause();
    }
    ASSERT_TRUE(GameSupport::Find(c.dialog)->ActiveSelf());
    // Held as a Ref because it turns false when the node is destroyed, which shows when the old
    // stage goes; a raw pointer could not tell.
    engine::Ref<engine::Node> stage = StageGame()->GetNode();

    engine::Node* button = InDialog(c.dialog, c.button);
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->ActiveInHierarchy()) << "shown in this situation";
    ASSERT_TRUE(Press(button));
    // The two runs bracket the half second delay: at 0.4 s the old stage must still stand, at 0.7
    // s it must be gone.
    Run(0.4);
    EXPECT_TRUE(stage);
    Run(0.3);
    EXPECT_FALSE(stage);
    EXPECT_EQ(gm->GetState(), c.state);
    if (c.stage >= 0) {
      EXPECT_EQ(gm->GetStage(), c.stage);
    }
    EXPECT_FALSE(gm->IsPaused);
    // Only the "Play it yourself" row meets both conditions. StageStart alone would not prove the
    // point, as the stage could have started with the demo flag still set.
    if (c.opening == PausedInDemo && c.state == AppState::StageStart) {
      EXPECT_FALSE(gm->IsDemo) << "the demo's own button plays the stage as the user";
    }
    // A pause that left the scale at 0 would also freeze the game time of the rows that follow.
    EXPECT_EQ(World().TimeScale(), 1);
  }
}

TEST_F(DialogSceneTest, ThePauseButtonAndResumeToggleThePauseWithTheStagesButtons) {
  Start();
  PlayStage(2);
  engine::Node* dialog = GameSupport::Find(GameSupport::OBJECT_PAUSE_DIALOG);
  // The pause button sits on the game scene's canvas and not in a registered dialog, so it is
  // reached from the scene's root node.
  engine::Node* scene = nullptr;
  for (engine::Node* root : World().Roots())
    if (root->Name() == "Game") scene = root;
  engine::Node* pauseButton = Below(scene, "Canvas/Pause Button");
  ASSERT_NE(pauseButton, nullptr);

  ASSERT_TRUE(Press(pauseButton));
  EXPECT_TRUE(gm->IsPaused);  // at once, not after a delay
  EXPECT_EQ(World().TimeScale(), 0);
  EXPECT_TRUE(dialog->ActiveSelf());
  EXPECT_EQ(TextOf(InDialog(GameSupport::OBJECT_PAUSE_DIALOG, "Panel/Stage Number")), "003");
  EXPECT_EQ(TextOf(InDialog(GameSupport::OBJECT_PAUSE_DIALOG, "Panel/Title")), "PAUSE");
  EXPECT_TRUE(InDialog(GameSupport::OBJECT_PAUSE_DIALOG, "Panel/Pause Buttons Stages")->ActiveSelf());
  // The pause dialog holds one button set for each kind of game plus the challenge lines; in a
  // plain stage only the stages set may be active.
  for (const char* other : {"Panel/Pause Buttons Legendary Game", "Panel/Pause Buttons Tournament",
                            "Panel/Pause Buttons Demo", "Panel/Challenge Caption", "Panel/Challenge Name"})
    EXPECT_FALSE(InDialog(GameSupport::OBJECT_PAUSE_DIALOG, other)->ActiveSelf()) << other;

  // Resume acts at once: no time runs before the checks, unlike the buttons that leave the stage
  // and wait half a second.
  ASSERT_TRUE(Press(InDialog(GameSupport::OBJECT_PAUSE_DIALOG, "Panel/Resume")));
  EXPECT_FALSE(gm->IsPaused);
  EXPECT_EQ(World().TimeScale(), 1);
  EXPECT_FALSE(dialog->ActiveSelf());
}

// The platform's own events, as SDL delivers them on a phone and on a desktop.
TEST_F(DialogSceneTest, ComingBackFromTheBackgroundDuringAStageShowsThePauseDialog) {
  // A pair of events for going away and coming back, so that the same checks serve both platforms.
  struct Case {
    const char* name;
    SDL_Event leave, back;
  };
  // The empty braces zero the events, so the fields not set below hold no stray values.
  SDL_Event willEnterBackground{}, didEnterForeground{}, minimized{}, restored{};
  willEnterBackground.type = SDL_APP_WILLENTERBACKGROUND;
  didEnterForeground.type = SDL_APP_DIDENTERFOREGROUND;
  // Both desktop events share the type SDL_WINDOWEVENT and differ only in window.event, while the
  // phone events are told apart by their type alone.
  minimized.type = restored.type = SDL_WINDOWEVENT;
  minimized.window.event = SDL_WINDOWEVENT_MINIMIZED;
  restored.window.event = SDL_WINDOWEVENT_RESTORED;
  const Case cases[] = {{"phone", willEnterBackground, didEnterForeground}, {"desktop", minimized, restored}};
  Start();
  // Events are handed straight to this handler and do not pass through SDL's queue, so each one
  // has taken effect when HandleEvent returns.
  engine::SdlInput input;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlayStage(0);
    engine::Node* dialog = GameSupport::Find(GameSupport::OBJECT_PAUSE_DIALOG);
    input.HandleEvent(World(), c.leave);
    // Time stops on leaving already, before any frame runs; the dialog is checked only after the
    // return.
    EXPECT_EQ(World().TimeScale(), 0);
    Run(1);
    input.HandleEvent(World(), c.back);
    Run(0.1);
    EXPECT_TRUE(gm->IsPaused);
    EXPECT_EQ(World().TimeScale(), 0);
    EXPECT_TRUE(dialog->ActiveSelf());
    EXPECT_TRUE(InDialog(GameSupport::OBJECT_PAUSE_DIALOG, "Panel/Pause Buttons Stages")->ActiveSelf());
    EXPECT_EQ(TextOf(InDialog(GameSupport::OBJECT_PAUSE_DIALOG, "Panel/Stage Number")), "001");

    // Away again while paused: still paused on return, and Resume lets the stage go on.
    input.HandleEvent(World(), c.leave);
    // The second absence begins with the scale already at 0. If that 0 were remembered as the
    // scale to go back to, Resume would leave the stage frozen and the check for 1 below would
    // fail.
    input.HandleEvent(World(), c.back);
    EXPECT_TRUE(gm->IsPaused);
    ASSERT_TRUE(Press(InDialog(GameSupport::OBJECT_PAUSE_DIALOG, "Panel/Resume")));
    EXPECT_EQ(World().TimeScale(), 1);
    EXPECT_FALSE(dialog->ActiveSelf());
  }
}

// Star i pops when its sound plays, half a second apart; the others stay empty.
TEST_F(DialogSceneTest, TheWinDialogFillsAsManyStarsAsTheStateSays) {
  Start();
  // Reads the x scale of each star's filled picture: 0 is empty, 1 is full. A missing node gives
  // -1, which no expected list contains.
  auto scales = [] {
    std::vector<float> out;
    for (int i = 1; i <= 3; ++i) {
      engine::Node* full = InDialog(GameSupport::OBJECT_WIN_DIALOG, "Panel/Stars/Star " + std::to_string(i) + "/Full");
      out.push_back(full ? full->LocalScale().x : -1);
    }
    return out;
  };
  struct Case {
    const char* state;
    std::vector<float> halfway, end;  // after 0.75 s and after 2 s
  } cases[] = {
      {"One Star", {1, 0, 0}, {1, 0, 0}},
      {"Two Stars", {1, 0, 0}, {1, 1, 0}},
      {"Three Stars", {1, 0, 0}, {1, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    PlayStage(0);
    engine::Node* dialog = GameSupport::Find(GameSupport::OBJECT_WIN_DIALOG);
    // The dialog is switched on by hand, without the controller, so the stars must be empty until
    // the animator is told which state to play.
    dialog->SetActive(true);
    EXPECT_EQ(scales(), (std::vector<float>{0, 0, 0}));
    ASSERT_TRUE(engine::InvokeMethod(dialog, "Animator", "Play", c.state));
    // At 0.75 s only the first star may be full, whichever state plays. The further 1.25 s bring
    // the total to 2 s, when all the stars of the state must have popped.
    Run(0.75);
    EXPECT_EQ(scales(), c.halfway);
    Run(1.25);
    EXPECT_EQ(scales(), c.end);
  }

  // The controller's own call, for the stars the stage gives.
  PlayStage(0);
  // Read before the state change, while the stage is still being played. With 2 stars, for
  // example, the list built below is 1, 1, 0.
  const int stars = StageGame()->StarCount;
  // With no stars the expected list would be all zeros, and an animation that never played would
  // pass.
  ASSERT_GT(stars, 0);
  gm->GoToState(AppState::StageClear, true, 0);
  Run(2.5);
  std::vector<float> expected;
  for (int i = 1; i <= 3; ++i) expected.push_back(i <= stars ? 1.f : 0.f);
  EXPECT_EQ(scales(), expected);
  EXPECT_EQ(TextOf(InDialog(GameSupport::OBJECT_WIN_DIALOG, "Panel/Title")), "STAGE CLEAR!");
}

// The bonus line comes with the close-up on the figure, not with the dialog.
TEST_F(DialogSceneTest, AFoundBonusShowsItsLineOnTheWinDialogAfterTheCloseUp) {
  Start();
  PlayStage(0);
  gm->FindBonus();
  gm->GoToState(AppState::StageClear, true, 0);
  engine::Node* bonus = InDialog(GameSupport::OBJECT_WIN_DIALOG, "Panel/Bonus");
  ASSERT_NE(bonus, nullptr);
  // The two runs bracket the moment the line appears: still hidden at 0.9 s, shown at full size by
  // 1.9 s.
  Run(0.9);
  EXPECT_FALSE(bonus->ActiveSelf());
  Run(1.0);
  EXPECT_TRUE(bonus->ActiveSelf());
  EXPECT_FLOAT_EQ(bonus->LocalScale().x, 1);
  EXPECT_EQ(TextOf(bonus), "BONUS!");

  PlayStage(0);  // no bonus: the line stays hidden
  gm->GoToState(AppState::StageClear, true, 0);
  Run(2);
  // Looked up again instead of reusing bonus, which was taken from the stage before. The line
  // staying hidden also shows that a found bonus does not carry over to the next stage.
  EXPECT_FALSE(InDialog(GameSupport::OBJECT_WIN_DIALOG, "Panel/Bonus")->ActiveSelf());
}

TEST_F(DialogSceneTest, TextsFollowTheSystemLanguageInCapitals) {
  // A Ukrainian system language is expected to give the Russian texts, so the second row checks
  // the choice of language as well as the translation.
  struct Case {
    const char* system;
    std::string winTitle, next, pauseTitle, resume, demo;
  } cases[] = {
      {"en_EN", "STAGE CLEAR!", "NEXT", "PAUSE", "RESUME", "DEMO"},
      {"uk_UA", "УРОВЕНЬ ПРОЙДЕН!", "ДАЛЬШЕ", "ПАУЗА", "ПРОДОЛЖИТЬ", "ДЕМО"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.system);
    // Start assigns a new application to app, which would build it while the old one still lived
    // on the same data folder. Resetting first keeps the two from overlapping.
    app.reset();
    Start(c.system);
    PlayStage(0);
    gm->Pause();
    EXPECT_EQ(TextOf(InDialog(GameSupport::OBJECT_PAUSE_DIALOG, "Panel/Title")), c.pauseTitle);
    EXPECT_EQ(TextOf(InDialog(GameSupport::OBJECT_PAUSE_DIALOG, "Panel/Resume/Label")), c.resume);
    EXPECT_EQ(TextOf(InDialog(GameSupport::OBJECT_PAUSE_DIALOG, "Panel/Pause Buttons Stages/Demo/Label")), c.demo);
    gm->Pause();
    gm->GoToState(AppState::StageClear, true, 0);
    // No time runs after the state change, so the texts must already be translated when the dialog
    // comes up.
    EXPECT_EQ(TextOf(InDialog(GameSupport::OBJECT_WIN_DIALOG, "Panel/Title")), c.winTitle);
    EXPECT_EQ(TextOf(InDialog(GameSupport::OBJECT_WIN_DIALOG, "Panel/Next/Label")), c.next);
  }
}

// The hint templates the settings name, shown by the game scene's dialog manager as a hint is:
// the game runs on, and the button or a tap beside the card confirms.
TEST_F(DialogSceneTest, HintDialogsOfTheSettingsConfirmByTheirButtonOrByATapBeside) {
  Start("ru_RU");
  PlayStage(0);
  AppSettings* settings = AppSettings::GetSettings();
  ASSERT_NE(settings, nullptr);
  // The rows alternate between the two ways of confirming, so both are tried on the same manager
  // one after the other.
  struct Case {
    const char* name;
    engine::Node* content;
    bool pressButton;  // else the trigger behind the card
  } cases[] = {
      {"Puck", settings->DialogConfirmHintPuck.Get(), true},
      {"Rotation", settings->DialogConfirmHintRotation.Get(), false},
      {"PuckRandomAngle", settings->DialogConfirmHintPuckRandomAngle.Get(), true},
      {"Semafor", settings->DialogConfirmHintSemafor.Get(), false},
      {"IronGate", settings->DialogConfirmHintIronGate.Get(), true},
  };
  DialogManager* manager = DialogManager::Instance();
  ASSERT_NE(manager, nullptr);
  std::set<std::string> bodies;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(c.content, nullptr);
    int confirmed = 0;
    // Yes is the only action in the map, so the button and the tap beside the card must both end
    // in Yes to be counted.
    auto actions = std::make_shared<DialogManager::ActionMap>();
    (*actions)[DialogAction::Yes] = [&confirmed] { ++confirmed; };
    engine::Node* dialog = manager->Show(c.content, false, actions, DialogAction::Yes);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(World().TimeScale(), 1);
    EXPECT_EQ(TextOf(Below(dialog, "Title")), "ПОДСКАЗКА");
    const std::string body = TextOf(Below(dialog, "Content"));
    // Processing a text that is already in capitals must leave it unchanged, so equality shows
    // that the label was processed.
    EXPECT_EQ(body, Localization::ProcessMessage(body, false)) << "in capitals";
    EXPECT_EQ(body.find_first_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"), std::string::npos)
        << "translated: " << body;
    bodies.insert(body);
    EXPECT_EQ(TextOf(Below(dialog, "Got It/Label")), "ПОНЯТНО");

    // The trigger is a child of the manager's node and not of the hint, so it is looked up from
    // there.
    ASSERT_TRUE(Press(c.pressButton ? Below(dialog, "Got It") : Below(manager->GetNode(), "Trigger")));
    Run(0.6);
    // Exactly one call is allowed, so a press that confirmed twice would fail too. The counter
    // belongs to this round of the loop, and the action has to fire within the run above.
    EXPECT_EQ(confirmed, 1);
    EXPECT_FALSE(manager->GetNode()->ActiveSelf());
  }
  EXPECT_EQ(bodies.size(), 5u) << "each hint explains its own thing";
}

// Every label of the dialog templates is a key that both language files translate; a missing
// one would show the English key on a Russian screen.
TEST_F(DialogSceneTest, EveryDialogLabelIsInBothLanguageFiles) {
  const std::filesystem::path assets = RR_ASSET_DIR;
  // Collects only the keys of a language file; whether the translations are good is not checked
  // here.
  auto keysOf = [&](const char* language) {
    std::ifstream in(assets / "Localizations" / language, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::set<std::string> keys;
    for (auto& [key, message] : Localization::ParseMessages(text.str())) keys.insert(key);
    return keys;
  };
  const std::set<std::string> english = keysOf("en_EN"), russian = keysOf("ru_RU");
  Start();
  engine::Resources resources(assets);
  int labels = 0;
  // The folder itself is listed, so a new dialog template is covered without a change here. The
  // file's stem drops the extension, as LoadPrefab takes names without it.
  for (const auto& entry : std::filesystem::directory_iterator(assets / "Prefabs" / "Dialogs")) {
    const std::string name = "Prefabs/Dialogs/" + entry.path().stem().string();
    SCOPED_TRACE(name);
    const engine::Node* dialog = resources.LoadPrefab(name);
    ASSERT_NE(dialog, nullptr);
    // A std::function, because the lambda calls itself for the children and needs a name to do so;
    // it captures that name by reference.
    std::function<void(const engine::Node*)> visit = [&](const engine::Node* node) {
      if (auto* localizator = node->GetComponent<Localizator>()) {
        auto* text = node->GetComponent<engine::Text>();
        // The fatal check leaves only this call of visit, so the children of the faulty node are
        // skipped while its siblings are still visited.
        ASSERT_NE(text, nullptr) << node->Name();
        // A label with a message code is looked up by the code's number, so a code of value 12
        // gives the key "12"; the others use their own text, processed into key form.
        const std::string key = localizator->Code != MessageCode::Unknown
                                    ? std::to_string(static_cast<int>(localizator->Code))
                                    : Localization::ProcessMessage(text->Value, true);
        EXPECT_TRUE(english.count(key)) << node->Name() << ": " << key;
        EXPECT_TRUE(russian.count(key)) << node->Name() << ": " << key;
        ++labels;
      }
      for (const engine::Node* child : node->Children()) visit(child);
    };
    visit(dialog);
  }
  // Guards against passing on nothing: if no template held a localized label, none of the checks
  // above would have run.
  EXPECT_GT(labels, 0);
}

}  // namespace
