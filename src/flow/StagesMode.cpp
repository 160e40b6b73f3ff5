/*
 * Plays the stage list in order and keeps the player's progress in Prefs. SetUpStage prepares a
 * stage and returns the whole list as candidates, StageEnded picks the win or lose dialog and
 * records a clear, and NextStage moves on. Running off the end of the list raises newGameType,
 * which picks both the tries in GetTryiesCount and the object SetUpStage activates. A demo runs
 * through the same path but saves no clear, stars or bonus.
 */
#include "flow/StagesMode.h"

#include <string>

#include "audio/Sounds.h"
#include "config/AppSettings.h"
#include "config/DataLists.h"
#include "core/GameSupport.h"
#include "core/ComponentExtension.h"
#include "core/Prefs.h"
#include "engine/animation/Animator.h"
#include "engine/core/FieldCodec.h"
#include "flow/GameManager.h"
#include "flow/ScreenDialog.h"
#include "gameplay/camera/CameraContoller.h"
#include "gameplay/stage/Game.h"
#include "localization/Localization.h"
#include "teams/CommandManager.h"

namespace rr {

void StagesMode::BeginGame(int counter) {
  // A stage chosen from the list is always played in the first cycle.
  newGameType = NewGameType::NewGame;
  manager->SetStage(counter);
}

void StagesMode::ResetProgress() {
  if (DataLists* lists = DataLists::GetSettings())
    for (auto& ref : lists->AttackStages) {
      if (!ref) continue;
      // The keys use the number in the template's name, not its place in the list, so reordering
      // the list keeps each stage's progress.
      const std::string number = std::to_string(Game::GetStageIndex(ref->Name()));
      for (const char* format : {Prefs::STAGE_STARS, Prefs::STAGE_BONUS, Prefs::STAGE_CLEARED}) {
        const std::string key = Prefs::Format(format, number);
        // Only keys that already exist are zeroed; a stage with nothing recorded gets no new
        // entry.
        if (Prefs::HasKey(key)) Prefs::SetInt(key, 0);
      }
    }
  manager->SetStageCounter(0);
  manager->SaveStageCounter();
  newGameType = NewGameType::NewGame;
}

void StagesMode::NextStage() {
  // After a demo only the flag is dropped: the stage index stays, so the user now plays the stage
  // just shown.
  if (manager->IsDemo) {
    manager->IsDemo = false;
    return;
  }
  manager->SetStage(manager->GetStage() + 1);
  DataLists* lists = DataLists::GetSettings();
  // Stage indexes start at 0: with 20 stages, index 19 steps to 20, wraps to 0 and raises the
  // cycle. The third cycle is the last and repeats itself.
  if (lists && manager->GetStage() >= static_cast<int>(lists->AttackStages.size())) {
    manager->SetStage(0);
    if (newGameType == NewGameType::NewGame) newGameType = NewGameType::NewGamePlus;
    else if (newGameType == NewGameType::NewGamePlus) newGameType = NewGameType::NewGamePlusPlus;
  }
}

std::vector<engine::Node*> StagesMode::SetUpStage(AppState requested) {
  GameManager& gm = *manager;
  // The challenge is cleared first because the manager outlives the stage; indexes 0 to 4 then
  // stay without one, and from index 5 ChallengeSet decides.
  gm.Challenge = rr::Challenge::None;
  if (gm.GetStage() >= 5) gm.ChallengeSet();
  std::vector<engine::Node*> candidates;
  // Empty references are kept as null entries, so a candidate's position still equals its stage
  // index.
  if (DataLists* lists = DataLists::GetSettings())
    for (auto& ref : lists->AttackStages) candidates.push_back(ref.Get());
  if (auto* commands = CommandManager::Instance()) commands->SetDataForGame();
  if (gm.IsDemo) {
    gm.Activate(GameSupport::OBJECT_DEMO);
  } else {
    if (newGameType == NewGameType::NewGamePlus) gm.Activate(GameSupport::OBJECT_NEWGAME_PLUS);
    if (newGameType == NewGameType::NewGamePlusPlus) gm.Activate(GameSupport::OBJECT_NEWGAME_PLUS_PLUS);
    gm.Activate(GameSupport::OBJECT_DEMO_MODE);
    // Only a stage entered through StageStart is counted; other requested states and demos leave
    // the saved counter alone.
    if (requested == AppState::StageStart) {
      gm.CountStage();
      gm.SaveStageCounter();
    }
  }
  return candidates;
}

engine::Node* StagesMode::StageEnded(bool cleared) {
  if (!cleared) {
    engine::Node* dialog = GameSupport::Find(GameSupport::OBJECT_LOSE_DIALOG);
    if (manager->IsDemo) SetChildText(dialog, "Title", Localization::Instance().GetMessage(MessageCode::Demo));
    return dialog;
  }
  engine::Node* dialog = GameSupport::Find(GameSupport::OBJECT_WIN_DIALOG);
  const int n = manager->CurrentStageNumber();
  // The clear is saved even when no star is left; stars have their own key.
  if (!manager->IsDemo) Prefs::SetInt(Prefs::Format(Prefs::STAGE_CLEARED, std::to_string(n)), 1);
  SayWhatTheClearGrants(dialog);
  CountStars(dialog, n);
  CountBonus(dialog, n);
  return dialog;
}

void StagesMode::SayWhatTheClearGrants(engine::Node* dialog) const {
  if (!dialog) return;
  Localization& texts = Localization::Instance();
  if (manager->IsDemo) {
    // A demo earns nothing, and its next stage is the same one, for the user to play.
    SetChildText(dialog, "Title", texts.GetMessage(MessageCode::Demo));
    if (engine::Node* stars = dialog->Find("Panel/Stars")) stars->SetActive(false);
    if (engine::Node* note = dialog->Find("Panel/Note")) note->SetActive(true);
    if (engine::Node* next = dialog->Find("Panel/Next/Label"))
      for (engine::Component* c : next->Components()) ComponentExtension::SetText(c, texts.GetMessage("Your turn"));
    return;
  }
  // A missing game leaves the dialog's title as it is; only a known count of zero or less changes
  // it.
  const Game* game = Game::InstanceIfAny();
  if (game && game->StarCount <= 0) SetChildText(dialog, "Title", texts.GetMessage("Cleared — no stars"));
}

void StagesMode::CountStars(engine::Node* dialog, int stageNumber) {
  GameManager& gm = *manager;
  Game* game = Game::InstanceIfAny();
  // A demo's stars would promise what it does not grant.
  if (!game || game->StarCount <= 0 || gm.IsDemo) return;
  const int stars = game->StarCount;
  // The routine runs later, when the dialog or the game may be gone, so it holds references and
  // checks them again instead of keeping raw pointers.
  engine::Ref<engine::Node> dialogRef = dialog;
  engine::Ref<Game> gameRef = game;
  gm.StartRoutine(GameManager::ActionAfterWaitTime(0.25f, [dialogRef, gameRef] {
    engine::Node* d = dialogRef.Get();
    if (!d || !gameRef) return;
    int now = gameRef->StarCount;
    const char* animation = now == 1 ? "One Star" : now == 2 ? "Two Stars" : "Three Stars";
    if (auto* animator = d->GetComponent<engine::Animator>()) animator->Play(animation);
  }));
  // One sound for each star, half a second apart: three stars sound at 0.75, 1.25 and 1.75
  // seconds, after the animation has started at 0.25.
  for (int i = 1; i <= stars; ++i)
    gm.StartRoutine(GameManager::ActionAfterWaitTime(0.25f + 0.5f * i, [] {
      if (auto* sounds = Sounds::Instance()) sounds->PlaySound("Star", false, 1, 0);
    }));
  // A replay with fewer or equal stars never lowers the record.
  if (gm.GetStarCount() < stars)
    Prefs::SetInt(Prefs::Format(Prefs::STAGE_STARS, std::to_string(stageNumber)), stars);
}

void StagesMode::CountBonus(engine::Node* dialog, int stageNumber) {
  GameManager& gm = *manager;
  if (!gm.IsFindBonus()) return;
  engine::Ref<engine::Node> dialogRef = dialog;
  // The celebration waits for the close-up on the figure to end.
  const CameraContoller* camera = CameraContoller::OfMainCamera(gm.GetWorld());
  // Without a main camera controller the wait falls back to one second.
  const float closeTime = camera ? camera->GetCloseTime : 1.0f;
  gm.StartRoutine(GameManager::ActionAfterWaitTime(
      closeTime, [dialogRef] {
        if (engine::Node* d = dialogRef.Get())
          if (auto* screen = d->GetComponent<ScreenDialog>()) screen->PlayTimeline();
      }));
  // A bonus found in a demo is still celebrated, but neither saved nor logged.
  if (!gm.IsDemo) {
    Prefs::SetInt(Prefs::Format(Prefs::STAGE_BONUS, std::to_string(stageNumber)), 1);
    gm.LogAnalyticsEvent("bonus_received");
  }
}

int StagesMode::GetTryiesCount() const {
  AppSettings* s = AppSettings::GetSettings();
  // Zero tries without settings means CanTry refuses even the first try, number 0.
  if (!s) return 0;
  if (newGameType == NewGameType::NewGamePlus) return s->TryiesNormalCount;
  if (newGameType == NewGameType::NewGamePlusPlus) return s->TryiesHardCount;
  return s->TryiesEasyCount;
}

// The hint is a side effect and never changes the answer. Tries count from 0, so with three tries
// 0, 1 and 2 pass and 3 is refused.
bool StagesMode::CanTry(int currentTry, int tryiesCount) {
  // Until a demo was watched, a second-star try points at the demo.
  if (Prefs::GetInt(Prefs::IS_VIEWED_DEMO, 0) != 1) {
    engine::Node* demoMode = GameSupport::Find(GameSupport::OBJECT_DEMO_MODE);
    Game* game = Game::InstanceIfAny();
    // SetUpStage activates the demo mode object only outside a demo, so the help text belongs to
    // the user's own tries.
    if (demoMode && demoMode->ActiveSelf() && game && game->StarCount == 2) {
      engine::Node* help = GameSupport::Find(GameSupport::OBJECT_HELP_TEXT);
      if (help && !help->ActiveSelf()) help->SetActive(true);
    }
  }
  return currentTry < tryiesCount;
}

const char* StagesMode::PauseButtons() const { return GameSupport::OBJECT_PAUSE_BUTTONS_STAGES; }

}  // namespace rr
