// First-time hints as a player meets them on the real stages: the puck asks for its hint when it
// starts, the controller shows it half a second later over a game that runs on, and the answer is
// kept in the save.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "Application.h"
#include "config/AppSettings.h"
#include "config/DataLists.h"
#include "core/Prefs.h"
#include "engine/core/Call.h"
#include "engine/ui/Button.h"
#include "flow/DialogButton.h"
#include "flow/DialogManager.h"
#include "flow/GameManager.h"
#include "gameplay/obstacles/IronGate.h"

using namespace rr;

namespace {

const std::string kPuckHintKey = "Hint Puck";

class HintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dataDir = std::filesystem::temp_directory_path() /
              ("rr-hint-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dataDir);
    Boot();
  }
  void TearDown() override {
    app.reset();
    std::filesystem::remove_all(dataDir);
  }
  // A new run of the game on the same save.
  void Boot() {
    app.reset();
    app = std::make_unique<Application>(ApplicationOptions{{}, dataDir});
    app->Boot();
    Run(0.1);
    gm = GameManager::Instance();
    ASSERT_NE(gm, nullptr);
  }
  void Run(double seconds) { app->RunHeadless(seconds); }
  void PlayFirstStage() {
    gm->GoToState(AppState::StageSelection, true, 0);
    Run(0.1);
    gm->GoToState(AppState::Game, true, 0);
    Run(0.1);
  }
  // The hint dialog on screen, or none.
  engine::Node* ShownDialog() {
    DialogManager* manager = DialogManager::InstanceIfAny();
    if (!manager || !manager->GetNode()->ActiveSelf() || !manager->DialogContainer) return nullptr;
    engine::Node* container = manager->DialogContainer.Get();
    return container->ChildCount() == 1 ? container->Children()[0] : nullptr;
  }
  // A tap on the full-screen trigger behind the card, and the buttons' half second.
  void TapBesideTheCard() {
    DialogManager* manager = DialogManager::InstanceIfAny();
    ASSERT_NE(manager, nullptr);
    ASSERT_TRUE(manager->Trigger);
    manager->Trigger->GetNode()->GetComponent<engine::Button>()->Click();
    Run(0.6);
  }

  std::filesystem::path dataDir;
  std::unique_ptr<Application> app;
  GameManager* gm = nullptr;
};

TEST_F(HintTest, TheFirstStageExplainsThePuckOnceAndPausingWaitsForTheAnswer) {
  PlayFirstStage();
  EXPECT_TRUE(gm->IsHintShown());
  EXPECT_EQ(ShownDialog(), nullptr) << "half a second after the puck starts";
  gm->Pause();
  EXPECT_FALSE(gm->IsPaused) << "no pause while a hint is pending";

  Run(0.5);
  engine::Node* dialog = ShownDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->Name(), AppSettings::GetSettings()->DialogConfirmHintPuck->Name());
  EXPECT_EQ(app->World().TimeScale(), 1) << "the game runs on behind a hint";
  gm->Pause();
  EXPECT_FALSE(gm->IsPaused) << "nor while it is shown";
  EXPECT_NE(Prefs::GetInt(kPuckHintKey, 0), 1);

  TapBesideTheCard();
  EXPECT_EQ(ShownDialog(), nullptr);
  EXPECT_EQ(Prefs::GetInt(kPuckHintKey, 0), 1);
  EXPECT_TRUE(gm->CanPaused);
  gm->Pause();
  EXPECT_TRUE(gm->IsPaused);
  gm->Pause();

  // Confirmed: neither the next try of the stage nor a later run of the game asks again.
  gm->GoToState(AppState::StageRepeat, true, 0);
  Run(1);
  EXPECT_FALSE(gm->IsHintShown());
  EXPECT_EQ(ShownDialog(), nullptr);
  EXPECT_TRUE(gm->CanPaused);
  Boot();
  PlayFirstStage();
  Run(1);
  EXPECT_FALSE(gm->IsHintShown());
  EXPECT_EQ(ShownDialog(), nullptr);
  EXPECT_TRUE(gm->CanPaused);
}

// A hint that never reached the screen (the stage was left first, or the scene had no dialog
// manager) is not consumed: the next stage offers it again.
TEST_F(HintTest, AnUnansweredHintIsOfferedAgainInTheNextStage) {
  PlayFirstStage();
  ASSERT_TRUE(gm->IsHintShown());
  gm->GoToState(AppState::StageRepeat, true, 0);
  Run(0.1);
  EXPECT_TRUE(gm->IsHintShown()) << "asked again by the new stage's puck";
  DialogManager* manager = DialogManager::InstanceIfAny();
  ASSERT_NE(manager, nullptr);
  app->World().Destroy(manager->GetNode());
  Run(0.6);
  EXPECT_EQ(ShownDialog(), nullptr);
  EXPECT_FALSE(gm->CanPaused) << "without a manager the stage stays unpausable";
  EXPECT_FALSE(Prefs::HasKey(kPuckHintKey));

  gm->GoToState(AppState::StageRepeat, true, 0);
  Run(0.6);
  EXPECT_NE(ShownDialog(), nullptr);
}

TEST_F(HintTest, ADemoNeitherShowsNorUsesUpAHint) {
  PlayFirstStage();
  gm->GoToState(AppState::StageDemo, true, 0);
  Run(1);
  ASSERT_TRUE(gm->IsDemo);
  EXPECT_FALSE(gm->IsHintShown());
  EXPECT_EQ(ShownDialog(), nullptr);
  gm->ShowHint(HintTipe::Rotation);
  EXPECT_FALSE(gm->IsHintShown());
  EXPECT_FALSE(Prefs::HasKey(kPuckHintKey));

  // After the demo the stage is the player's again, and so is its hint.
  gm->GoToState(AppState::StageStartNext, true, 0);
  Run(0.6);
  EXPECT_FALSE(gm->IsDemo);
  EXPECT_NE(ShownDialog(), nullptr);
}

// Two kinds asking in one stage: the first gets the dialog, the other waits for a later stage.
// Other objects reach the controller by the operation's name, with the kind by name or number.
TEST_F(HintTest, OneHintAStageTheOtherKindComesLater) {
  Prefs::SetInt(kPuckHintKey, 1);
  PlayFirstStage();
  engine::Node* controller = gm->GetNode();
  ASSERT_FALSE(gm->IsHintShown());
  EXPECT_TRUE(engine::InvokeMethod(controller, "GameManager", "ShowHint", "Unknown"));
  EXPECT_FALSE(gm->IsHintShown()) << "Unknown has no dialog";
  EXPECT_TRUE(gm->CanPaused);

  EXPECT_TRUE(engine::InvokeMethod(controller, "GameManager", "ShowHint", "Semafor"));
  EXPECT_TRUE(engine::InvokeMethod(controller, "GameManager", "ShowHint", static_cast<int>(HintTipe::IronGate)));
  Run(0.6);
  engine::Node* dialog = ShownDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->Name(), AppSettings::GetSettings()->DialogConfirmHintSemafor->Name());
  TapBesideTheCard();
  EXPECT_EQ(Prefs::GetInt("Hint Semafor", 0), 1);
  EXPECT_FALSE(Prefs::HasKey("Hint IronGate"));

  gm->GoToState(AppState::StageRepeat, true, 0);
  Run(0.1);
  gm->ShowHint(HintTipe::Semafor);
  EXPECT_FALSE(gm->IsHintShown()) << "confirmed before";
  gm->ShowHint(HintTipe::IronGate);
  Run(0.6);
  dialog = ShownDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->Name(), AppSettings::GetSettings()->DialogConfirmHintIronGate->Name());
}

// An iron gate offers its hint half a second after it starts, and the controller shows it half a
// second after that; in a demo it asks for nothing.
TEST_F(HintTest, AnIronGateAsksForItsHintHalfASecondAfterItStarts) {
  Prefs::SetInt(kPuckHintKey, 1);
  PlayFirstStage();
  ASSERT_FALSE(gm->IsHintShown());
  engine::Node* gate = app->World().CreateNode("Iron Gate");
  gate->AddComponent<IronGate>();
  Run(0.4);
  EXPECT_FALSE(gm->IsHintShown());
  Run(0.2);
  EXPECT_TRUE(gm->IsHintShown());
  Run(0.6);
  engine::Node* dialog = ShownDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->Name(), AppSettings::GetSettings()->DialogConfirmHintIronGate->Name());

  gm->GoToState(AppState::StageDemo, true, 0);
  Run(0.2);
  app->World().CreateNode("Iron Gate")->AddComponent<IronGate>();
  Run(1.2);
  EXPECT_FALSE(gm->IsHintShown());
}

// The first stage with a glass pane, a semaphore, a teleport, an iron gate, a sweeping aim, a
// turnable figure, a spinning bar or a skater on a path explains the new piece once, in its own
// words: a confirmed hint is not offered again.
TEST_F(HintTest, TheFirstStageOfEachNewPieceExplainsItOnce) {
  struct Case {
    const char* stage;
    const char* key;
    double wait;  // until the dialog is up
  };
  const Case cases[] = {{"Stage 10", "Hint Glass", 1.2},      {"Stage 14", "Hint Semafor", 0.7},
                        {"Stage 16", "Hint Teleport", 1.2},   {"Stage 17", "Hint IronGate", 1.2},
                        {"Stage 30", "Hint PuckRandomAngle", 1.2}, {"Stage 32", "Hint Rotation", 1.2},
                        {"Stage 38", "Hint Spinner", 1.2},    {"Stage 36", "Hint Mover", 1.2}};
  Prefs::SetInt(kPuckHintKey, 1);
  DataLists* lists = DataLists::GetSettings();
  ASSERT_NE(lists, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stage);
    int position = -1;
    for (size_t i = 0; i < lists->AttackStages.size(); ++i)
      if (lists->AttackStages[i]->Name() == c.stage) position = static_cast<int>(i);
    ASSERT_GE(position, 0);
    for (int time = 0; time < 2; ++time) {
      gm->GoToState(AppState::StageSelection, true, 0);
      Run(0.1);
      gm->GoToState(AppState::Game, true, position);
      Run(c.wait);
      if (time == 0) {
        ASSERT_NE(ShownDialog(), nullptr);
        TapBesideTheCard();
        EXPECT_EQ(Prefs::GetInt(c.key, 0), 1);
      } else {
        EXPECT_EQ(ShownDialog(), nullptr) << "confirmed the first time";
        EXPECT_FALSE(gm->IsHintShown());
      }
    }
  }
}

}  // namespace
