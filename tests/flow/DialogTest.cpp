/*
 * Drives the game's dialogs inside a headlessly booted application and checks what a press does
 * and when. The fixture boots a fresh application per test and supplies a dialog manager built
 * from fixture prefabs, a map of recording callbacks and a way into a played stage. Tests press a
 * button or invoke a method by name, advance the clock in steps just short of and just past half a
 * second, and then compare the journal of callbacks, the time scale and the surviving nodes. The
 * small components declared first carry the field names through which the dialog code reaches
 * captions, layers and rectangles. A derived fixture adds labels to a stage's pause dialog for the
 * tests of its stage number and challenge lines.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Application.h"
#include "core/GameSupport.h"
#include "core/Prefs.h"
#include "engine/core/Call.h"
#include "engine/core/FieldCodec.h"
#include "flow/DialogButton.h"
#include "flow/DialogContent.h"
#include "flow/DialogManager.h"
#include "flow/DialogTypes.h"
#include "flow/GameManager.h"
#include "flow/PauseDialog.h"
#include "flow/ScreenDialog.h"
#include "gameplay/stage/Game.h"
#include "gameplay/figures/Player.h"
#include "core/MessageSource.h"

using namespace rr;

namespace {

// Stands in for the UI text element: any component with a text field "Text" takes captions.
class DialogTestLabel : public engine::Component {
  RR_OBJECT(DialogTestLabel, engine::Component)

 public:
  // The string is the name by which the field is looked up, so it has to stay "Text" even if the
  // member is renamed.
  static void Reflect(engine::Fields<DialogTestLabel>& f) { f.Field("Text", &DialogTestLabel::Text); }
  std::string Text;
};

// Stands in for the renderer's sprite: the layer is reached by type and field name.
class SpriteRenderer : public engine::Component {
  RR_OBJECT(SpriteRenderer, engine::Component)

 public:
  static void Reflect(engine::Fields<SpriteRenderer>& f) { f.Field("SortingLayer", &SpriteRenderer::SortingLayer); }
  std::string SortingLayer = "Default";
};

// Stands in for the UI layout rectangle, reached the same way.
class RectTransform : public engine::Component {
  RR_OBJECT(RectTransform, engine::Component)

 public:
  static void Reflect(engine::Fields<RectTransform>& f) {
    f.Field("AnchoredPosition", &RectTransform::AnchoredPosition).Field("SizeDelta", &RectTransform::SizeDelta);
  }
  engine::Vec2 AnchoredPosition{40, -20};
  engine::Vec2 SizeDelta{-80, -120};
};

// A null node and a node without a label both give the marker text, so a missing caption shows up
// as a readable mismatch and not as a null access.
std::string LabelOf(const engine::Node* node) {
  auto* label = node ? node->GetComponent<DialogTestLabel>() : nullptr;
  return label ? label->Text : "<no label>";
}

class DialogTest : public ::testing::Test {
 protected:
  // Types are registered before a prefab is loaded, because the Question prefab carries
  // DialogTestLabel captions. A failed ASSERT here skips the test body, but TearDown still runs.
  void SetUp() override {
    RegisterDialogTypes();
    engine::RegisterType<DialogTestLabel>();
    // Process id plus test name keeps test processes running side by side out of each other's
    // data; the removal below clears what an aborted run with the same id may have left.
    dataDir = std::filesystem::temp_directory_path() /
              ("rr-dialogs-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dataDir);
    app = std::make_unique<Application>(ApplicationOptions{{}, dataDir});
    // A returning player: the puck's hint was confirmed long ago, so it neither covers the stage
    // nor holds off the pause.
    Prefs::SetInt("Hint Puck", 1);
    app->Boot();
    Run(0.1);
    gm = GameManager::Instance();
    ASSERT_NE(gm, nullptr);
  }
  // The application goes first, while its data directory still exists, and only then is the
  // directory removed.
  void TearDown() override {
    app.reset();
    std::filesystem::remove_all(dataDir);
  }
  void Run(double seconds) { app->RunHeadless(seconds); }
  engine::World& World() { return app->World(); }

  // A hidden manager with a container and a trigger, as the scenes author it.
  DialogManager* AddManager() {
    // Each call adds another manager to the world, so a test that loops has to destroy the one
    // from the previous round itself.
    engine::Node* root = World().Instantiate(*fixtures.LoadPrefab("Prefabs/Dialog Manager"));
    return root->GetComponent<DialogManager>();
  }
  const engine::Node* Question() { return fixtures.LoadPrefab("Prefabs/Question"); }

  // Builds a new map whose callbacks append their own action's name to the journal, so the journal
  // shows both which actions ran and in what order. The map is shared, which lets a test keep it
  // and watch the manager empty it. The callbacks capture the fixture and must not outlive it.
  std::shared_ptr<DialogManager::ActionMap> Record(std::initializer_list<DialogAction> kinds) {
    auto map = std::make_shared<DialogManager::ActionMap>();
    for (DialogAction kind : kinds) (*map)[kind] = [this, kind] { journal.push_back(engine::EnumName(kind)); };
    return map;
  }

  // Position counts from 0, so PlayStage(2) plays the stage shown as "003". Each state change gets
  // a short run to take effect before the next step relies on it.
  void PlayStage(int position) {
    gm->GoToState(AppState::StageSelection, true, 0);
    Run(0.1);
    gm->GoToState(AppState::Game, true, position);
    Run(0.1);
  }
  // Null when no stage is being played.
  engine::Node* StageRoot() {
    Game* game = Game::InstanceIfAny();
    return game ? game->GetNode() : nullptr;
  }

  // A loader of the tests' own, rooted in the fixture directory. It hands out the same template
  // again for the same path, so a component added to a loaded template appears in later copies of
  // it.
  engine::Resources fixtures{RR_TEST_FIXTURES "/dialogs"};
  std::filesystem::path dataDir;
  std::unique_ptr<Application> app;
  // Not owned: valid only until TearDown resets the application.
  GameManager* gm = nullptr;
  std::vector<std::string> journal;
};

TEST_F(DialogTest, AnAnswerClosesAfterHalfASecondOfRealTimeRunsAnyFirstAndRestartsTime) {
  DialogManager* manager = AddManager();
  ASSERT_NE(manager, nullptr);
  // Added to the template and not to a copy, so each dialog shown below starts with the offset 40,
  // -20 and the size -80, -120 that Show has to reset to zero.
  fixtures.LoadPrefab("Prefabs/Question")->AddComponent<RectTransform>();
  enum Press { YesButton, NoButton, Trigger };
  struct Case {
    const char* name;
    Press press;
    DialogAction finish;
    // The finish action differs from the button pressed in the first two cases, so the journal
    // tells an answer by button from an answer by finish action. With finish No, the yes button
    // must still give Any, Yes; only the trigger takes the finish action.
    std::vector<std::string> expected;
  } cases[] = {
      {"yes button", YesButton, DialogAction::No, {"Any", "Yes"}},
      {"no button, stored as none", NoButton, DialogAction::Yes, {"Any"}},
      {"trigger answers the finish action", Trigger, DialogAction::Yes, {"Any", "Yes"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    journal.clear();
    World().SetTimeScale(0);  // paused before the dialog: the answer still restarts the game
    // Any and Yes record themselves, while No gets an entry holding an empty function. Pressing no
    // must therefore run Any alone and must not try to call the empty entry.
    auto actions = Record({DialogAction::Any, DialogAction::Yes});
    (*actions)[DialogAction::No] = nullptr;
    engine::Node* dialog = manager->Show(Question(), actions, c.finish);
    ASSERT_NE(dialog, nullptr);
    engine::Node* container = manager->DialogContainer.Get();
    EXPECT_EQ(dialog->Parent(), container);
    EXPECT_EQ(container->ChildCount(), 1u);
    EXPECT_EQ(dialog->Position(), engine::Vec3(0, 0, 0));
    EXPECT_FLOAT_EQ(dialog->Rotation(), 0);
    auto* rect = dialog->GetComponent<RectTransform>();
    EXPECT_EQ(rect->AnchoredPosition, engine::Vec2(0, 0));  // fills the container
    EXPECT_EQ(rect->SizeDelta, engine::Vec2(0, 0));
    EXPECT_TRUE(manager->GetNode()->ActiveSelf());
    EXPECT_EQ(World().TimeScale(), 0);

    auto* content = dialog->GetComponent<DialogContent>();
    // The two answer buttons belong to the dialog's content, the trigger to the manager, so the
    // trigger is there whichever dialog is shown.
    DialogButton* button = c.press == YesButton  ? content->ButtonAction.Get()
                           : c.press == NoButton ? content->ButtonNegative.Get()
                                                 : manager->Trigger.Get();
    ASSERT_NE(button, nullptr);
    button->Click();
    // The time scale is 0 here, so only a real-time wait can finish. At 0.4 s nothing has run and
    // the dialog is still there; the next 0.2 s bring the total to 0.6 s, past the half second.
    Run(0.4);
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(container->ChildCount(), 1u);
    Run(0.2);
    EXPECT_EQ(journal, c.expected);
    EXPECT_FALSE(manager->GetNode()->ActiveSelf());
    EXPECT_EQ(container->ChildCount(), 0u);
    EXPECT_EQ(World().TimeScale(), 1);
    EXPECT_TRUE(actions->empty());  // the caller's own map is the one emptied
  }
}

// Each press starts its own half-second wait, but the callbacks are gone once the first wait has
// ended. The second wait still hides the manager and restarts time.
TEST_F(DialogTest, ASecondPressOnlyHidesAgain) {
  DialogManager* manager = AddManager();
  engine::Node* dialog = manager->Show(Question(), Record({DialogAction::Any, DialogAction::Yes}), DialogAction::No);
  DialogButton* yes = dialog->GetComponent<DialogContent>()->ButtonAction.Get();
  yes->Click();
  Run(0.1);
  yes->Click();
  // The presses fall at 0 and 0.1 s. This run ends at 0.55 s, after the first close at 0.5 s and
  // before the second at 0.6 s.
  Run(0.45);
  EXPECT_EQ(journal, (std::vector<std::string>{"Any", "Yes"}));
  // Stopping time at 0.55 s makes the second close visible: by 0.65 s it has set the scale back to
  // 1, yet the journal has not grown.
  World().SetTimeScale(0);
  Run(0.1);
  EXPECT_EQ(journal, (std::vector<std::string>{"Any", "Yes"}));
  EXPECT_EQ(World().TimeScale(), 1);
  EXPECT_FALSE(manager->GetNode()->ActiveSelf());
}

TEST_F(DialogTest, ShowingAgainDropsThePreviousDialogUnrun) {
  DialogManager* manager = AddManager();
  auto first = Record({DialogAction::Yes});
  // The Ref turns false once its node is destroyed, so it can be tested after the second Show,
  // when a plain pointer would dangle.
  engine::Ref<engine::Node> firstDialog = manager->Show(Question(), first, DialogAction::Yes);
  auto second = std::make_shared<DialogManager::ActionMap>();
  (*second)[DialogAction::Yes] = [this] { journal.push_back("second"); };
  // The overload with a flag: false leaves the time scale alone, where the calls without it stop
  // the game.
  engine::Node* secondDialog = manager->Show(Question(), false, second, DialogAction::Yes);
  EXPECT_FALSE(firstDialog);
  EXPECT_TRUE(first->empty());
  EXPECT_EQ(manager->DialogContainer->ChildCount(), 1u);
  EXPECT_EQ(World().TimeScale(), 1);  // this one lets the game run on
  secondDialog->GetComponent<DialogContent>()->ButtonAction->Click();
  Run(0.6);
  EXPECT_EQ(journal, (std::vector<std::string>{"second"}));
}

// A Show that cannot succeed still ends the dialog before it: its callbacks are dropped unrun, the
// manager is hidden and time runs again.
TEST_F(DialogTest, ShowWithoutContainerOrTemplateShowsNothingAndStoresNoCallbacks) {
  struct Case {
    const char* name;
    bool withContainer;
    bool withTemplate;
  } cases[] = {{"no template", true, false}, {"no container", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    journal.clear();
    DialogManager* manager = AddManager();
    auto shown = Record({DialogAction::Yes});
    // A proper dialog comes first, so that the failing call below has callbacks and a stopped
    // clock to clear up.
    manager->Show(Question(), shown, DialogAction::Yes);
    // Taken before the reference is reset, since the manager offers no way to it afterwards.
    engine::Node* container = manager->DialogContainer.Get();
    if (!c.withContainer) manager->DialogContainer.Reset();

    EXPECT_EQ(manager->Show(c.withTemplate ? Question() : nullptr, Record({DialogAction::Any}), DialogAction::Yes),
              nullptr);
    if (c.withContainer) {
      EXPECT_EQ(container->ChildCount(), 0u) << "the previous dialog goes all the same";
    }
    EXPECT_TRUE(shown->empty());
    EXPECT_FALSE(manager->GetNode()->ActiveSelf());
    EXPECT_EQ(World().TimeScale(), 1);
    // Had the manager kept either map, this would write Yes from the first or Any from the second
    // into the journal.
    manager->ExecuteAction(DialogAction::Yes);
    EXPECT_TRUE(journal.empty());
    World().Destroy(manager->GetNode());
  }
}

TEST_F(DialogTest, SetDataKeepsTheTemplatesTextsForEmptyArguments) {
  struct Case {
    const char* name;
    // A function and not a list of arguments, because the cases call different overloads of
    // SetData: with texts only, with a number, and with two label keys.
    std::function<void(DialogContent&)> set;
    std::string title, body, yes, no;
  } cases[] = {
      {"empty title", [](DialogContent& d) { d.SetData("", "Body text"); }, "TEMPLATE TITLE", "Body text", "YES", "NO"},
      {"empty body, fuel ignored", [](DialogContent& d) { d.SetData("Title", "", 7); }, "Title", "TEMPLATE BODY", "YES",
       "NO"},
      {"labels are message keys", [](DialogContent& d) { d.SetData("", "", "Ok", "Later"); }, "TEMPLATE TITLE",
       "TEMPLATE BODY", GetMessage("Ok"), GetMessage("Later")},
      {"empty negative key keeps its label", [](DialogContent& d) { d.SetData("T", "B", "Ok", ""); }, "T", "B",
       GetMessage("Ok"), "NO"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new copy per case, so texts set by one case cannot pass for the template's own in the
    // next.
    engine::Node* dialog = World().Instantiate(*Question());
    auto* content = dialog->GetComponent<DialogContent>();
    c.set(*content);
    EXPECT_EQ(LabelOf(content->Title.Get()), c.title);
    EXPECT_EQ(LabelOf(content->Content.Get()), c.body);
    EXPECT_EQ(LabelOf(content->ButtonAction->Text.Get()), c.yes);
    EXPECT_EQ(LabelOf(content->ButtonNegative->Text.Get()), c.no);
  }
}

// Pausing acts at once, but leaving the stage waits half a second of real time, which has to
// elapse although the time scale is 0.
TEST_F(DialogTest, ScreenButtonsReachTheControllerAfterHalfASecondOfRealTimeWhilePaused) {
  struct Case {
    const char* method;
    AppState state;
    int stage;  // -1: not checked
  } cases[] = {
      {"StartNextStage", AppState::StageStart, 1}, {"RepeatStage", AppState::StageStart, 0},
      {"DemoStage", AppState::StageDemo, 0},       {"GameLobby", AppState::StageSelection, -1},
      {"MainMenu", AppState::MainMenu, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    PlayStage(0);
    // StartNextStage and RepeatStage end in StageStart, the state they began in, so the state
    // alone cannot prove that they did something. This reference turning false shows that the old
    // stage is gone.
    engine::Ref<engine::Node> stage = StageRoot();
    ASSERT_TRUE(stage);
    engine::Node* dialog = GameSupport::Find(GameSupport::OBJECT_LOSE_DIALOG);
    ASSERT_NE(dialog, nullptr);
    dialog->AddComponent<ScreenDialog>();
    dialog->SetActive(true);

    // Called by component and method name, so renaming ScreenDialog or one of the methods listed
    // above breaks the call at run time and not at compile time.
    ASSERT_TRUE(engine::InvokeMethod(dialog, "ScreenDialog", "Pause"));
    EXPECT_TRUE(gm->IsPaused);  // at once
    EXPECT_EQ(World().TimeScale(), 0);

    ASSERT_TRUE(engine::InvokeMethod(dialog, "ScreenDialog", c.method));
    Run(0.4);
    EXPECT_TRUE(stage);
    EXPECT_EQ(gm->GetState(), AppState::StageStart);
    Run(0.3);
    EXPECT_FALSE(stage);
    EXPECT_EQ(gm->GetState(), c.state);
    if (c.stage >= 0) {
      EXPECT_EQ(gm->GetStage(), c.stage);
    }
    EXPECT_EQ(World().TimeScale(), 1);
  }
}

TEST_F(DialogTest, ShowBringsTheOnlyActiveFigureForward) {
  PlayStage(0);
  ASSERT_NE(StageRoot(), nullptr);
  engine::Node* objects = StageRoot()->FindChild(GameSupport::OBJECT_OBJECTS);
  ASSERT_NE(objects, nullptr);
  // The stage's own objects go, so the figures built below are the only candidates left.
  for (engine::Node* child : objects->Children()) World().Destroy(child);

  // Makes a figure with three sprites, on itself, on Body and on the inactive Stick, which is why
  // the expected layer lists hold three entries. The corners node starts visible.
  auto figure = [&](engine::Node* parent, const char* name, bool active) {
    engine::Node* node = World().CreateNode(name, parent);
    node->SetActive(active);
    node->AddComponent<Player>();
    node->AddComponent<SpriteRenderer>();
    World().CreateNode("Body", node)->AddComponent<SpriteRenderer>();
    engine::Node* stick = World().CreateNode("Stick", node);
    stick->AddComponent<SpriteRenderer>();
    stick->SetActive(false);  // a part shown later is drawn forward too
    World().CreateNode(GameSupport::OBJECT_CORNERS, node);
    return node;
  };
  engine::Node* bench = World().CreateNode("Bench", objects);
  bench->SetActive(false);
  // The resting figures cover two ways of being inactive: the first two are switched on themselves
  // but sit under a switched-off bench, and the third is switched off itself. The shooter is
  // nested one level deeper, under Line, so looking at direct children alone would miss it.
  std::vector<engine::Node*> resting = {figure(bench, "Sub 1", true), figure(bench, "Sub 2", true),
                                        figure(objects, "Injured", false)};
  engine::Node* shooter = figure(World().CreateNode("Line", objects), "Shooter", true);

  auto layers = [](engine::Node* node) {
    std::vector<std::string> out;
    for (SpriteRenderer* r : node->GetComponentsInChildren<SpriteRenderer>(true)) out.push_back(r->SortingLayer);
    return out;
  };
  const std::vector<std::string> forward(3, "UI"), behind(3, "Default");
  engine::Node* dialog = GameSupport::Find(GameSupport::OBJECT_WIN_DIALOG);
  dialog->AddComponent<ScreenDialog>();
  for (int round = 0; round < 8; ++round) {
    SCOPED_TRACE(round);
    // Undoes the previous round, as sprites left on the UI layer and corners left hidden would let
    // a later round succeed without Show doing anything.
    for (SpriteRenderer* r : objects->GetComponentsInChildren<SpriteRenderer>(true)) r->SortingLayer = "Default";
    shooter->FindChild(GameSupport::OBJECT_CORNERS)->SetActive(true);

    ASSERT_TRUE(engine::InvokeMethod(dialog, "ScreenDialog", "Show"));
    EXPECT_EQ(layers(shooter), forward);
    EXPECT_FALSE(shooter->FindChild(GameSupport::OBJECT_CORNERS)->ActiveSelf());
    for (engine::Node* other : resting) {
      EXPECT_EQ(layers(other), behind) << other->Name();
      EXPECT_TRUE(other->FindChild(GameSupport::OBJECT_CORNERS)->ActiveSelf()) << other->Name();
    }
  }
}

class DialogPauseTest : public DialogTest {
 protected:
  // Plays a stage and gives its pause dialog a number line and a hidden challenge line.
  PauseDialog* Prepare() {
    // Comes first because the pause dialog is looked up among the nodes of the started stage.
    PlayStage(2);
    engine::Node* node = GameSupport::Find(GameSupport::OBJECT_PAUSE_DIALOG);
    if (!node) return nullptr;
    auto label = [&](const char* name, const char* text, bool active) {
      engine::Node* n = World().CreateNode(name, node);
      n->AddComponent<DialogTestLabel>()->Text = text;
      n->SetActive(active);
      return n;
    };
    auto* pause = node->AddComponent<PauseDialog>();
    // Starts as "000", so a number that is never written cannot pass for the expected "003".
    number = label("Number", "000", true);
    caption = label("Caption", "CHALLENGE", false);
    name = label("Name", "", false);
    pause->StageNumber = number;
    pause->ChallengeText = caption;
    pause->Challenge = name;
    return pause;
  }
  // Point to the labels made by the latest Prepare call, which replaces all three.
  engine::Node *number = nullptr, *caption = nullptr, *name = nullptr;
};

TEST_F(DialogPauseTest, ShowsTheStageNumberAndHidesTheChallengeLineWithoutAChallenge) {
  ASSERT_NE(Prepare(), nullptr);
  ASSERT_EQ(gm->Challenge, Challenge::None);
  gm->Pause();
  EXPECT_EQ(LabelOf(number), "003");
  EXPECT_FALSE(caption->ActiveSelf());
  EXPECT_FALSE(name->ActiveSelf());

  // Pause toggles: this call resumes, and the one after the text change opens the dialog again.
  // The altered StageText must not reach the label.
  gm->Pause();
  gm->StageText = "stale";
  gm->Pause();
  EXPECT_EQ(LabelOf(number), "003");
}

TEST_F(DialogPauseTest, ShowsTheChallengeByItsMessage) {
  struct Case {
    Challenge challenge;
    const char* key;
  } cases[] = {{Challenge::NoNumberOfTries, "510"},
               {Challenge::ShortPuckDirection, "520"},
               {Challenge::WithoutPuckTrail, "530"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(engine::EnumName(c.challenge));
    // Each case starts a stage again with new, hidden lines, so a line found active was shown by
    // this case's pause. The challenge is set afterwards, because starting a stage decides it
    // anew.
    ASSERT_NE(Prepare(), nullptr);
    gm->Challenge = c.challenge;
    gm->Pause();
    EXPECT_TRUE(caption->ActiveSelf());
    EXPECT_TRUE(name->ActiveSelf());
    EXPECT_EQ(LabelOf(name), GetMessage(c.key));
    EXPECT_EQ(LabelOf(caption), "CHALLENGE");
  }
}

}  // namespace
