// The menus on the way to a stage: the shipped main menu, game modes and stage list lead a fresh
// start to a stage; the remote link button; the stage blocks filled from the stage list.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "Application.h"
#include "audio/SoundSettings.h"
#include "config/AppSettings.h"
#include "config/DataLists.h"
#include "config/RemoteConfig.h"
#include "config/RemoteTestSupport.h"
#include "core/Prefs.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "core/AppServices.h"
#include "flow/GameManager.h"
#include "gameplay/BootedApp.h"
#include "gameplay/stage/Game.h"
#include "ui/StageBlock.h"
#include "ui/StageSelectionScreen.h"

using namespace rr;

namespace {

class MenuScreensTest : public ::testing::Test {
 protected:
  void Start(const std::filesystem::path& assets = {}) {
    booted = std::make_unique<rr_test::BootedApp>(assets, "rr-menus-");
    app = booted->app.get();
    gm = booted->gm;
    ASSERT_NE(gm, nullptr);
  }
  void TearDown() override {
    booted.reset();
    RemoteConfig::Reset();
  }
  void Run(double seconds) { app->RunHeadless(seconds); }
  engine::Node* Find(const std::string& path) { return app->World().FindNode(path); }
  // Taps the button at `path` and lets the next scene load.
  void Press(const std::string& path) {
    engine::Node* node = Find(path);
    ASSERT_NE(node, nullptr) << path;
    ASSERT_TRUE(node->ActiveInHierarchy()) << path;
    ASSERT_NE(node->GetComponent<engine::Button>(), nullptr) << path;
    node->GetComponent<engine::Button>()->Click();
    Run(0.1);
  }
  std::string TextAt(const std::string& path) {
    engine::Node* node = Find(path);
    auto* text = node ? node->GetComponent<engine::Text>() : nullptr;
    return text ? text->GetText() : "(no text)";
  }

  std::unique_ptr<rr_test::BootedApp> booted;
  Application* app = nullptr;
  GameManager* gm = nullptr;
};

TEST_F(MenuScreensTest, AFreshStartReachesEveryStageThroughTheMenusAndComesBack) {
  Start();
  ASSERT_EQ(gm->GetState(), AppState::MainMenu);
  EXPECT_EQ(TextAt("MainMenu/Canvas/Menu/Play/Label"), "PLAY");
  EXPECT_FALSE(Find("MainMenu/Canvas/Menu/NFT Link")->ActiveSelf());

  Press("MainMenu/Canvas/Menu/Play");
  EXPECT_EQ(gm->GetState(), AppState::GameModes);
  Press("GameModes/Canvas/Back");
  EXPECT_EQ(gm->GetState(), AppState::MainMenu);
  Press("MainMenu/Canvas/Menu/Play");
  Press("GameModes/Canvas/Modes/Stages");
  EXPECT_EQ(gm->GetState(), AppState::StageSelection);
  Press("StageSelection/Canvas/Screen/Back");
  EXPECT_EQ(gm->GetState(), AppState::GameModes);

  for (int stage = 1; stage <= 3; ++stage) {
    SCOPED_TRACE(stage);
    Press("GameModes/Canvas/Modes/Stages");
    const std::string block = "StageSelection/Canvas/Screen/Stages/Stage " + std::to_string(stage);
    EXPECT_EQ(TextAt(block + "/Number"), std::to_string(stage));
    // Blocks past the last shipped stage stay hidden.
    const size_t shipped = DataLists::GetSettings()->AttackStages.size();
    if (engine::Node* past = Find("StageSelection/Canvas/Screen/Stages/Stage " + std::to_string(shipped + 1))) {
      EXPECT_FALSE(past->ActiveSelf());
    }
    Press(block);
    Game* game = Game::InstanceIfAny();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->GetNode()->Name(), DataLists::GetSettings()->AttackStages[stage - 1]->Name());
    EXPECT_EQ(game->CurrentTry(), 1);
    gm->GoToState(AppState::GameModes, true, 0);
    Run(0.1);
  }
}

TEST_F(MenuScreensTest, TheSettingsLeadToTheLanguagesAndAPickedLanguageShowsAtOnce) {
  Start();
  Press("MainMenu/Canvas/Menu/Settings");
  EXPECT_EQ(gm->GetState(), AppState::Settings);
  Press("Settings/Canvas/Screen/Buttons/Language");
  EXPECT_EQ(gm->GetState(), AppState::Language);
  EXPECT_EQ(TextAt("Language/Canvas/Title"), "LANGUAGE");
  Press("Language/Canvas/Screen/Languages/Русский");
  EXPECT_EQ(gm->GetState(), AppState::Language);
  EXPECT_EQ(TextAt("Language/Canvas/Title"), "ЯЗЫК");  // the screen came again, in Russian
  Press("Language/Canvas/Screen/Back");
  EXPECT_EQ(gm->GetState(), AppState::Settings);
  Press("Settings/Canvas/Screen/Back");
  EXPECT_EQ(gm->GetState(), AppState::MainMenu);
  EXPECT_EQ(TextAt("MainMenu/Canvas/Menu/Play/Label"), "ИГРАТЬ");
}

TEST_F(MenuScreensTest, TheLinkButtonShowsItsRemoteCaptionOnlyWhenAllowedAndFetched) {
  struct Case {
    const char* what;
    bool allowed;
    bool fetched;
    const char* remote;  // the caption for English, or null when not set
    bool shown;
    const char* caption;
  };
  const Case cases[] = {{"allowed and fetched", true, true, "our cards", true, "OUR CARDS"},
                        {"an empty caption still shows the button", true, true, nullptr, true, ""},
                        {"not allowed", false, true, "our cards", false, ""},
                        {"not fetched yet", true, false, "our cards", false, ""}};
  Start();  // nothing fetched yet: the column as authored
  auto columnHeight = [&] { return Find("MainMenu/Canvas/Menu")->GetComponent<engine::RectTransform>()->SizeDelta.y; };
  const float authored = columnHeight();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RemoteConfig::Reset();
    if (c.fetched) {
      std::map<std::string, std::string> values;
      if (c.remote) values["NFT_LINK_TEXT_EN_EN"] = c.remote;
      rr_test::ActivateRemote(values);
    }
    AppSettings::GetSettings()->IsShowNFTLink = c.allowed;
    gm->GoToState(AppState::MainMenu, true, 0);
    Run(0.1);
    engine::Node* link = Find("MainMenu/Canvas/Menu/NFT Link");
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->ActiveSelf(), c.shown);
    EXPECT_EQ(link->GetComponent<engine::Text>()->GetText(), c.caption);
    const float button = link->GetComponent<engine::RectTransform>()->SizeDelta.y;
    EXPECT_EQ(columnHeight(), c.shown ? authored + button : authored);  // room for the extra button
    if (c.shown) {
      const engine::Rect last = Find("MainMenu/Canvas/Menu/Settings")->GetComponent<engine::RectTransform>()->CanvasRect();
      const engine::Rect extra = link->GetComponent<engine::RectTransform>()->CanvasRect();
      EXPECT_LT(extra.y + extra.h, last.y);  // below the last button (y up), clear of it
      EXPECT_GT(extra.y + extra.h, last.y - button / 2);  // and no wider gap than between the others
    }
  }
}

// A stage block as the stage list authors it: its number, three star slots and a bonus mark.
engine::Node* AddBlock(engine::Node* parent, const std::string& name, int starSlots) {
  engine::Node* node = parent->CreateChild(name);
  auto* block = node->AddComponent<StageBlock>();
  block->Text = node->CreateChild("Number")->AddComponent<engine::Text>();
  engine::Node* stars = node->CreateChild("Stars");
  for (int i = 0; i < starSlots; ++i) stars->CreateChild("Slot")->CreateChild("Star")->SetLocalScale({0, 0, 1});
  block->Stars = stars;
  engine::Node* bonus = node->CreateChild("Bonus");
  bonus->SetActive(false);
  block->Bonus = bonus;
  return node;
}

// The fixture's list holds "Stage 4" and "Stage 7": the blocks count 1, 2 and start positions 0,
// 1, while the progress they show is saved under 4 and 7.
TEST_F(MenuScreensTest, StageBlocksFollowTheListAndShowTheProgressSavedUnderEachTemplatesNumber) {
  Start(RR_TEST_FIXTURES "/gameplay");
  gm->GoToState(AppState::StageSelection, true, 0);  // the fixture's stage list scene is bare
  Run(0.1);
  Prefs::SetInt(Prefs::Format(Prefs::STAGE_STARS, "4"), 2);
  Prefs::SetBool(Prefs::Format(Prefs::STAGE_BONUS, "4"), true);
  Prefs::SetInt(Prefs::Format(Prefs::STAGE_STARS, "7"), 5);
  Prefs::SetInt(Prefs::Format(Prefs::STAGE_STARS, "1"), 3);  // position 0's number: never shown

  auto list = std::make_unique<engine::Node>("Stage List");
  engine::Node* blocks = list->CreateChild("Blocks");
  AddBlock(blocks, "First", 3);
  AddBlock(blocks, "Second", 3);
  AddBlock(blocks, "Spare", 3);
  list->AddComponent<StageSelectionScreen>()->Stages = blocks;
  auto oddList = std::make_unique<engine::Node>("Odd List");
  AddBlock(oddList.get(), "Two Slots", 2);
  oddList->AddComponent<StageSelectionScreen>()->Stages = oddList.get();

  engine::Node* shown = app->World().Instantiate(*list);
  auto star = [&](const char* block, int slot) {
    return shown->Find(std::string("Blocks/") + block + "/Stars")->Children()[slot]->FindChild("Star")->LocalScale();
  };
  const engine::Vec3 earned{1, 1, 0}, authored{0, 0, 1};
  EXPECT_EQ(shown->Find("Blocks/First/Number")->GetComponent<engine::Text>()->GetText(), "1");
  EXPECT_EQ(star("First", 0), earned);
  EXPECT_EQ(star("First", 1), earned);
  EXPECT_EQ(star("First", 2), authored);
  EXPECT_TRUE(shown->Find("Blocks/First/Bonus")->ActiveSelf());
  EXPECT_EQ(shown->Find("Blocks/Second/Number")->GetComponent<engine::Text>()->GetText(), "2");
  for (int slot = 0; slot < 3; ++slot) EXPECT_EQ(star("Second", slot), earned);  // five saved: three shown
  EXPECT_FALSE(shown->Find("Blocks/Second/Bonus")->ActiveSelf());
  EXPECT_FALSE(shown->Find("Blocks/Spare")->ActiveSelf());  // more blocks than stages

  engine::Node* odd = app->World().Instantiate(*oddList);
  for (engine::Node* slot : odd->Find("Two Slots/Stars")->Children())
    EXPECT_EQ(slot->FindChild("Star")->LocalScale(), authored);  // not three slots: no stars at all

  shown->Find("Blocks/Second")->GetComponent<StageBlock>()->Click();
  EXPECT_EQ(gm->GetState(), AppState::StageStart);
  EXPECT_EQ(gm->GetStage(), 1);  // the second position of the list: "Stage 7"
}

// Reset progress, from the settings through its confirmation: stars, bonuses and the count of
// stages played are cleared; the language, the team and the hints seen are kept. Cancel and the
// back key leave everything as it was.
TEST_F(MenuScreensTest, ResetProgressClearsOnlyTheStagesProgressAfterConfirming) {
  Start();
  DataLists* lists = DataLists::GetSettings();
  ASSERT_NE(lists, nullptr);
  ASSERT_FALSE(lists->AttackStages.empty());
  const std::string first = std::to_string(Game::GetStageIndex(lists->AttackStages[0]->Name()));
  const std::string stars = Prefs::Format(Prefs::STAGE_STARS, first), bonus = Prefs::Format(Prefs::STAGE_BONUS, first);
  Prefs::SetInt(stars, 3);
  Prefs::SetInt(bonus, 1);
  Prefs::SetInt(Prefs::STAGE_COUNTER, 17);
  Prefs::SetString(Prefs::LANGUAGE, "ru_RU");
  Prefs::SetInt("Hint Puck", 1);
  Prefs::SetInt(Prefs::PLAYER_COMMAND, 30);
  gm->LoadStageCounter();

  Press("MainMenu/Canvas/Menu/Settings");
  ASSERT_EQ(gm->GetState(), AppState::Settings);
  engine::Node* card = Find("Settings/Canvas/Screen/Reset Confirm");
  ASSERT_NE(card, nullptr);
  EXPECT_FALSE(card->ActiveSelf());
  Press("Settings/Canvas/Screen/Buttons/Reset Progress");
  EXPECT_TRUE(card->ActiveSelf());
  Press("Settings/Canvas/Screen/Reset Confirm/Panel/Cancel");
  EXPECT_FALSE(card->ActiveSelf());
  EXPECT_EQ(Prefs::GetInt(stars, 0), 3);
  engine::Node* done = Find("Settings/Canvas/Screen/Reset Done");
  ASSERT_NE(done, nullptr);
  EXPECT_FALSE(done->ActiveSelf()) << "a cancelled reset says nothing";

  Press("Settings/Canvas/Screen/Buttons/Reset Progress");
  Press("Settings/Canvas/Screen/Reset Confirm/Panel/Reset");
  EXPECT_FALSE(card->ActiveSelf());
  EXPECT_TRUE(done->ActiveSelf()) << "a done reset says so";
  EXPECT_EQ(Prefs::GetInt(stars, -1), 0);
  EXPECT_EQ(Prefs::GetInt(bonus, -1), 0);
  EXPECT_EQ(Prefs::GetInt(Prefs::STAGE_COUNTER, -1), 0);
  EXPECT_EQ(gm->GetStageCounter(), 0);
  EXPECT_EQ(Prefs::GetString(Prefs::LANGUAGE, ""), "ru_RU");
  EXPECT_EQ(Prefs::GetInt("Hint Puck", 0), 1);
  EXPECT_EQ(Prefs::GetInt(Prefs::PLAYER_COMMAND, 0), 30);
}

// The Quit button is there only where the program can end itself (a desktop window).
TEST_F(MenuScreensTest, QuitShowsOnlyWithAWayToQuitAndUsesIt) {
  Start();
  EXPECT_FALSE(Find("MainMenu/Canvas/Menu/Quit")->ActiveSelf()) << "headless: no way to quit";
  int quits = 0;
  AppServices::Get().quit = [&quits] { ++quits; };
  Press("MainMenu/Canvas/Menu/Settings");
  Press("Settings/Canvas/Screen/Back");
  ASSERT_EQ(gm->GetState(), AppState::MainMenu);
  Press("MainMenu/Canvas/Menu/Quit");
  EXPECT_EQ(quits, 1);
  AppServices::Get().quit = nullptr;
}

// The sound buttons of the settings step the volumes and toggle mute, saved at once, and their
// captions show the values.
TEST_F(MenuScreensTest, TheSettingsSoundButtonsShowAndStoreTheirValues) {
  Start();
  Press("MainMenu/Canvas/Menu/Settings");
  ASSERT_EQ(gm->GetState(), AppState::Settings);
  EXPECT_EQ(TextAt("Settings/Canvas/Screen/Buttons/Music/Label"), "MUSIC 100%");
  Press("Settings/Canvas/Screen/Buttons/Music");
  EXPECT_EQ(TextAt("Settings/Canvas/Screen/Buttons/Music/Label"), "MUSIC 75%");
  EXPECT_FLOAT_EQ(Prefs::GetFloat(SoundSettings::MUSIC_VOLUME, -1), 0.75f);
  Press("Settings/Canvas/Screen/Buttons/Effects");
  Press("Settings/Canvas/Screen/Buttons/Effects");
  EXPECT_EQ(TextAt("Settings/Canvas/Screen/Buttons/Effects/Label"), "EFFECTS 50%");
  EXPECT_EQ(TextAt("Settings/Canvas/Screen/Buttons/Sound/Label"), "SOUND ON");
  Press("Settings/Canvas/Screen/Buttons/Sound");
  EXPECT_EQ(TextAt("Settings/Canvas/Screen/Buttons/Sound/Label"), "SOUND OFF");
  EXPECT_TRUE(SoundSettings::Muted());
}

}  // namespace
