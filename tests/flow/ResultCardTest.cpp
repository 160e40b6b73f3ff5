// What the stage-end cards tell the player, headless through the controller in both languages:
// a demo grants nothing and hands the same stage over, a clear without a star says so and the
// stage list keeps it apart from an unplayed stage, and a puck stopped by the goal line is a near
// miss.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Application.h"
#include "config/AppSettings.h"
#include "core/GameSupport.h"
#include "core/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "flow/GameManager.h"
#include "flow/ScreenDialog.h"
#include "gameplay/obstacles/GoalLine.h"
#include "gameplay/stage/Attack.h"
#include "localization/Localization.h"
#include "ui/StageBlock.h"
#include "gameplay/BootedApp.h"

using namespace rr;

namespace {

class ResultCardTest : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    dataDir = std::filesystem::temp_directory_path() /
              ("rr-result-card-" + std::to_string(::getpid()) + "-" + std::string(GetParam()));
    std::filesystem::remove_all(dataDir);
    Localization::Reset();
    const std::string language = GetParam();
    Localization::SetSystemLanguageProvider([language] { return language; });
    app = std::make_unique<Application>(ApplicationOptions{{}, dataDir});
    rr_test::ConfirmEveryHint();
    app->Boot();
    Run(0.1);
    gm = GameManager::Instance();
    ASSERT_NE(gm, nullptr);
  }
  void TearDown() override {
    app.reset();
    Localization::Reset();
    Localization::SetSystemLanguageProvider({});
    std::filesystem::remove_all(dataDir);
  }
  bool Russian() const { return std::string(GetParam()) == "ru_RU"; }
  void Run(double seconds) { app->RunHeadless(seconds); }
  void Go(AppState state, int counter = 0) {
    gm->GoToState(state, true, counter);
    Run(0.1);
  }
  Attack* Stage() { return dynamic_cast<Attack*>(Game::InstanceIfAny()); }
  // Misses `misses` tries (the stage's ThreeStarTryies set to 1 first), then scores.
  void ClearAfter(int misses) {
    ASSERT_NE(Stage(), nullptr);
    Stage()->ThreeStarTryies = 1;
    for (int i = 0; i < misses; ++i) Miss();
    Stage()->Goal();
    Run(AppSettings::GetSettings()->TimeoutAfterStageClear + 0.3);
    ASSERT_EQ(gm->GetState(), AppState::StageClear);
  }
  void Miss() {
    if (Puck* puck = Stage()->CurrentPuck()) puck->OnPuckStop.Invoke();
    Run(AppSettings::GetSettings()->TimeoutAfterStop + 0.2);
  }
  // Misses every try, the last one with the puck this far from the goal line's middle, in front.
  void LoseWithLastPuckAt(float distance) {
    for (int i = 0; i < 10 && gm->GetState() == AppState::StageStart; ++i) {
      Attack* stage = Stage();
      ASSERT_NE(stage, nullptr);
      if (stage->CurrentTry() == stage->TryiesCount()) {
        std::vector<GoalLine*> lines = stage->GetNode()->GetComponentsInChildren<GoalLine>();
        ASSERT_FALSE(lines.empty());
        const engine::Node* line = lines.front()->GetNode();
        // The line runs along its node's y axis; the rink lies along its x axis.
        const engine::Vec2 middle = line->TransformPoint({0, 0});
        const engine::Vec2 across = line->TransformPoint({1, 0}) - middle;
        const engine::Vec2 at = middle + across * (distance / across.Length());
        Puck* puck = stage->CurrentPuck();
        ASSERT_NE(puck, nullptr);
        puck->GetNode()->SetPosition({at.x, at.y, puck->GetNode()->Position().z});
        ASSERT_NEAR(lines.front()->DistanceTo(at), distance, 1e-3);
      }
      Miss();
    }
    ASSERT_EQ(gm->GetState(), AppState::StageFailed);
  }
  static engine::Node* Shown(const char* dialog) {
    engine::Node* d = GameSupport::Find(dialog);
    return d && d->ActiveSelf() ? d : nullptr;
  }
  static std::string TextOf(engine::Node* dialog, const std::string& path) {
    engine::Node* n = dialog ? dialog->Find(path) : nullptr;
    auto* text = n ? n->GetComponent<engine::Text>() : nullptr;
    return text ? text->Value : "<no text>";
  }
  static bool Active(engine::Node* dialog, const std::string& path) {
    engine::Node* n = dialog ? dialog->Find(path) : nullptr;
    return n && n->ActiveInHierarchy();
  }
  static int Stored(const char* format, int stage) {
    return Prefs::GetInt(Prefs::Format(format, std::to_string(stage)), 0);
  }

  std::filesystem::path dataDir;
  std::unique_ptr<Application> app;
  GameManager* gm = nullptr;
};

TEST_P(ResultCardTest, AClearSaysWhatItGrants) {
  struct Case {
    const char* name;
    bool demo;
    int misses;
    const char* title[2];  // en, ru
    bool starsShown;
    int storedStars;
    bool storedCleared;
    const char* next[2];
  };
  const Case cases[] = {
      {"three stars", false, 0, {"STAGE CLEAR!", "УРОВЕНЬ ПРОЙДЕН!"}, true, 3, true, {"NEXT", "ДАЛЬШЕ"}},
      {"no star", false, 3, {"CLEARED — NO STARS", "ПРОЙДЕНО — БЕЗ ЗВЁЗД"}, true, 0, true, {"NEXT", "ДАЛЬШЕ"}},
      {"a demo", true, 0, {"DEMO", "ДЕМО"}, false, 0, false, {"YOUR TURN", "ВАША ОЧЕРЕДЬ"}},
  };
  const int lang = Russian() ? 1 : 0;
  int position = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Go(AppState::StageSelection);
    Go(AppState::Game, position);
    if (c.demo) Go(AppState::StageDemo);
    const int number = gm->CurrentStageNumber();
    ClearAfter(c.misses);
    engine::Node* dialog = Shown(GameSupport::OBJECT_WIN_DIALOG);
    ASSERT_NE(dialog, nullptr);
    Run(2.5);  // the stars have popped
    EXPECT_EQ(TextOf(dialog, "Panel/Title"), c.title[lang]);
    EXPECT_EQ(Active(dialog, "Panel/Stars"), c.starsShown);
    EXPECT_EQ(Active(dialog, "Panel/Note"), c.demo);
    if (c.demo) {
      EXPECT_EQ(TextOf(dialog, "Panel/Note"), Russian() ? "ЗА ДЕМО ЗВЁЗД НЕ ДАЮТ" : "NO STARS FOR A DEMO");
    }
    EXPECT_EQ(TextOf(dialog, "Panel/Next/Label"), c.next[lang]);
    EXPECT_EQ(Stored(Prefs::STAGE_STARS, number), c.storedStars);
    EXPECT_EQ(Stored(Prefs::STAGE_CLEARED, number) == 1, c.storedCleared);
    dialog->Find("Panel/Next")->GetComponent<engine::Button>()->Click();
    Run(0.7);
    // After a demo the same stage comes, for the user; otherwise the next one.
    EXPECT_EQ(gm->GetStage(), c.demo ? position : position + 1);
    EXPECT_FALSE(gm->IsDemo);
    ++position;
  }
  // The list: stage 1 with its stars, stage 2 cleared without one, stage 3 (only demonstrated)
  // and stage 4 as never played.
  Go(AppState::StageSelection);
  std::vector<StageBlock*> blocks;
  for (engine::Node* root : app->World().Roots())
    for (StageBlock* b : root->GetComponentsInChildren<StageBlock>())
      if (b->GetNode()->ActiveInHierarchy()) blocks.push_back(b);
  std::sort(blocks.begin(), blocks.end(), [](StageBlock* a, StageBlock* b) { return a->StageNumber < b->StageNumber; });
  ASSERT_GE(blocks.size(), 4u);
  const bool starsShown[] = {true, false, true, true};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE("block " + std::to_string(i + 1));
    EXPECT_EQ(blocks[i]->Stars->ActiveInHierarchy(), starsShown[i]);
    EXPECT_EQ(blocks[i]->Cleared->ActiveInHierarchy(), !starsShown[i]);
  }
  EXPECT_EQ(TextOf(blocks[1]->GetNode(), "Cleared"), Russian() ? "ПРОЙДЕН" : "CLEARED");
}

TEST_P(ResultCardTest, APuckStoppedWithinItsWidthOfTheGoalLineIsANearMiss) {
  // The puck's radius is 0.25: its edge is then 0.25, 0.45, 0.55 and 1.25 from the line.
  const struct {
    float distance;
    bool nearMiss;
  } cases[] = {{0.5f, true}, {0.7f, true}, {0.8f, false}, {1.5f, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE("at " + std::to_string(c.distance));
    Go(AppState::StageSelection);
    Go(AppState::Game, 0);
    LoseWithLastPuckAt(c.distance);
    engine::Node* dialog = Shown(GameSupport::OBJECT_LOSE_DIALOG);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(Active(dialog, std::string("Panel/") + ScreenDialog::SO_CLOSE), c.nearMiss);
    if (c.nearMiss) {
      EXPECT_EQ(TextOf(dialog, "Panel/So Close/Label"), Russian() ? "ПОЧТИ ГОЛ!" : "SO CLOSE!");
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, ResultCardTest, ::testing::Values("en_EN", "ru_RU"));

}  // namespace
