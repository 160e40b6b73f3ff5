#pragma once
// The application controller: which screen the user sees and how a stage starts and ends. All
// navigation goes through GoToState. Its node survives every scene load.
#include <atomic>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/Singleton.h"
#include "core/AppTypes.h"
#include "engine/core/JoiningThread.h"
#include "engine/core/Reflection.h"
#include "core/PlayoffTypes.h"
#include "core/Command.h"
#include "core/StageHost.h"
#include "flow/SeriesDraw.h"

namespace engine {
class StoreReviewService;
}

namespace rr {

class GameMode;
class StagesMode;
class TournamentMode;
class LegendaryMode;
class ExceptionManager;

// Runs an action.
class ICommand {
 public:
  virtual ~ICommand() = default;
  virtual void Execute() = 0;
};

class GameManager : public Singleton<GameManager>, public StageHost {
  RR_OBJECT(GameManager, Singleton<GameManager>)

 public:
  using Action = std::function<void()>;

  GameManager();
  ~GameManager() override;
  static void Reflect(engine::Fields<GameManager>& f);

  // Optional: the veil each screen arrives under ("Fade In" of its animator), over every canvas.
  engine::Ref<engine::Node> ScreenFade;

  void Awake() override;
  void Start() override;
  // Takes in a save that could be read only after start, and reads again what is kept from it.
  void Update() override;
  void OnDestroy() override;
  void OnApplicationPause(bool pauseStatus) override { OnPause(pauseStatus); }

  // The user pause: toggles while a stage may be paused. And the platform's background/foreground.
  void Pause();
  void OnPause(bool pauseStatus);
  // The display name the analytics start event is made from.
  static constexpr const char* PRODUCT_NAME = "Ricochet Rink";

  // The only way to change screens.
  void GoToState(AppState state, bool isChangeState = true, int counter = 0);
  // Waits seconds of game time (or real time), then runs the action if the controller exists.
  // The caller starts the routine on a component of its choice, which then owns it.
  static engine::Routine ActionAfterWaitTime(float waitForSecond, Action action);
  static engine::Routine ActionAfterWaitRealTime(float waitForSecond, Action action);
  void LogAnalyticsEvent(const std::string& logEvent);

  // Offers the first-time explanation of a kind of obstacle or control: at most one per stage,
  // none in a demo, never again once confirmed. Pausing waits until it is confirmed.
  void ShowHint(HintTipe hintTipe) override;
  // The series score of the stage's top band: "USSR 2:1 USA".
  static std::string SeriesScoreText(Command player, Command opponent, std::pair<int32_t, int32_t> score);
  static constexpr float HINT_DELAY = 0.5f;

  // Stage progression and tries; the rules are the current mode's.
  void LoadStageCounter();
  void SaveStageCounter();
  int GetTryiesCount() const override;
  int GetCurrentTry(int currentTry) const override;
  bool CanTry(int currentTry, int tryiesCount) override;
  CommandType GetWinner(CommandType commandType) const override;
  int GetStarCount() const override;
  void FindBonus() override { isFindBonus = true; }
  void ChallengeSet();
  void ChallengeSet(int stageIndex);
  void ChallengeReset() { Challenge = rr::Challenge::None; }

  // Readable state.
  GameType GetGameType() const override { return gameType; }
  bool PlaysDemo() const override { return IsDemo; }
  rr::Challenge CurrentChallenge() const override { return Challenge; }
  void EndStage(AppState outcome) override { GoToState(outcome, true, 0); }
  AppState GetState() const { return state; }
  NewGameType GetNewGameType() const;
  int GetStage() const { return stage; }
  int GetStageCounter() const { return stageCounter; }
  bool IsFindBonus() const { return isFindBonus; }
  bool IsHintShown() const { return isHintShown; }
  bool IsAnalyticsInit() const { return isAnalyticsInit; }
  // The stage number n of the current stage (the one stored stars are keyed by).
  int CurrentStageNumber() const;
  // The modes and the state each owns: the bracket, the legendary series.
  StagesMode& Stages() { return *stages; }
  TournamentMode& Playoffs() { return *playoffs; }
  const TournamentMode& Playoffs() const { return *playoffs; }
  LegendaryMode& Legendary() { return *legendary; }
  const LegendaryMode& Legendary() const { return *legendary; }
  Command GetPlayoffPlayerOpponent() const;
  // The series modes draw their stages through one draw, so that no series opens on the rink
  // the other mode's last stage was played on.
  SeriesDraw& StageDraw() { return stageDraw; }
  // What the modes set as they choose and count stages, and what they show.
  void SetStage(int position) { stage = position; }
  void SetStageCounter(int count) { stageCounter = count; }
  void CountStage() { ++stageCounter; }
  void SetGameType(GameType type) { gameType = type; }
  void ShowScore(std::pair<int32_t, int32_t> score);
  // Shows the registered object of this name, if the scene has it.
  void Activate(const char* registeredName);

  bool IsPaused = false;
  bool CanPaused = false;
  bool IsDemo = false;
  std::string StageText;
  rr::Challenge Challenge = rr::Challenge::None;

  // The challenge pool, in draw order.
  static const std::vector<rr::Challenge>& ChallengePool();

 private:
  engine::Routine LoadScene(Scene scene, Action action);
  void StartLoad(Scene scene, Action action);
  void StageStart(AppState requested);
  void StageSetUp(AppState requested);
  void StageOutcome(AppState outcome);
  // The mode of the current game type; none for Unknown.
  GameMode* Mode() const;
  void NFTLink();
  // The store-review prompt, checked as the menus load: at most three over the app's life.
  void CheckReview();
  engine::Routine LaunchReviewFlow();
  void IncrementReviewCount();

  bool isFindBonus = false;
  AppState state = AppState::Start;
  GameType gameType = GameType::Unknown;
  int32_t stage = 0;
  int32_t stageCounter = 0;
  bool isHintShown = false;
  std::unique_ptr<engine::StoreReviewService> reviewManager;
  bool isReviewFlowRunning = false;
  std::atomic<bool> isAnalyticsInit{false};
  std::mt19937 challengeRandom;
  std::unique_ptr<StagesMode> stages;
  std::unique_ptr<TournamentMode> playoffs;
  std::unique_ptr<LegendaryMode> legendary;
  SeriesDraw stageDraw;
  std::unique_ptr<ExceptionManager> exceptionManager;
  engine::JoiningThread analyticsCheck_;
};

// Runs an action after a real-time delay on the controller (buttons use 0.5 s).
class ExecuteActionAfterDelayCommand : public ICommand {
 public:
  ExecuteActionAfterDelayCommand(GameManager::Action action, float delay) : action(std::move(action)), delay(delay) {}
  void Execute() override;

 private:
  GameManager::Action action;
  float delay;
};

}  // namespace rr
