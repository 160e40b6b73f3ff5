/*
 * Drives the app from screen to screen: GoToState takes a requested state, starts the load of its
 * scene and leaves the finishing work to a callback that runs once the scene is in. Decisions that
 * differ between kinds of game go to the GameMode chosen by gameType. A stage runs from StageStart
 * through StageSetUp to StageOutcome, and CanPaused, IsPaused and the world's time scale have to
 * change together along that path. Routines on this object carry the scene loads, delayed actions,
 * hints and store review prompts, so stopping them all cancels whichever of these is pending.
 */
#include "flow/GameManager.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <limits>

#include "audio/Sounds.h"
#include "config/AppSettings.h"
#include "config/DataLists.h"
#include "config/RemoteConfig.h"
#include "core/ArrayExtension.h"
#include "core/ComponentExtension.h"
#include "core/EventManager.h"
#include "core/GameSupport.h"
#include "core/Prefs.h"
#include "core/StringExtension.h"
#include "engine/animation/Animator.h"
#include "engine/core/FieldCodec.h"
#include "engine/platform/Platform.h"
#include "engine/platform/StoreReview.h"
#include "core/AppServices.h"
#include "flow/DialogManager.h"
#include "flow/ScreenDialog.h"
#include "flow/LegendaryMode.h"
#include "flow/StagesMode.h"
#include "flow/TournamentMode.h"
#include "gameplay/puck/ObjectTrail.h"
#include "gameplay/stage/Game.h"
#include "localization/Language.h"
#include "localization/Localization.h"
#include "reporting/ExceptionManager.h"
#include "teams/CommandManager.h"

namespace rr {
namespace {

// The multiplier is odd, so different salts stay different modulo 2^32 and two seeds taken on the
// same tick cannot be equal. The cast keeps the low, fast-moving bits of the clock.
uint32_t ClockSeed(uint32_t salt) {
  return static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^ (salt * 2654435761u);
}

// A prefix: the number of the prompt is appended, "1" in CheckReview for the first and "2" or "3"
// in IncrementReviewCount for the ones after it.
const char* const REVIEWS_COUNTER_KEY = "IN_APP_REVIEWS_COUNTER_";

// Null means no settings or no dialog for this kind of hint; ShowHint then returns before it uses
// up the stage's one hint.
engine::Node* HintDialog(const AppSettings* settings, HintTipe hintTipe) {
  if (!settings) return nullptr;
  switch (hintTipe) {
    case HintTipe::Puck: return settings->DialogConfirmHintPuck.Get();
    case HintTipe::Rotation: return settings->DialogConfirmHintRotation.Get();
    case HintTipe::PuckRandomAngle: return settings->DialogConfirmHintPuckRandomAngle.Get();
    case HintTipe::Semafor: return settings->DialogConfirmHintSemafor.Get();
    case HintTipe::IronGate: return settings->DialogConfirmHintIronGate.Get();
    case HintTipe::Teleport: return settings->DialogConfirmHintTeleport.Get();
    case HintTipe::Glass: return settings->DialogConfirmHintGlass.Get();
    case HintTipe::Mover: return settings->DialogConfirmHintMover.Get();
    case HintTipe::Spinner: return settings->DialogConfirmHintSpinner.Get();
    default: return nullptr;
  }
}

}  // namespace

// All three modes exist from the start, whatever gameType is, which is why GoToState can call
// playoffs and legendary without a null check.
GameManager::GameManager()
    : challengeRandom(ClockSeed(1)),
      stages(std::make_unique<StagesMode>(this)),
      playoffs(std::make_unique<TournamentMode>(this)),
      legendary(std::make_unique<LegendaryMode>(this)) {}

// Looked up from gameType at each call, so a change of gameType takes effect at once. Null for a
// type without a mode, which callers have to check.
GameMode* GameManager::Mode() const {
  switch (gameType) {
    case GameType::Stages: return stages.get();
    case GameType::Tournament: return playoffs.get();
    case GameType::LegendaryGame: return legendary.get();
    default: return nullptr;
  }
}

GameManager::~GameManager() = default;

void GameManager::Reflect(engine::Fields<GameManager>& f) {
  f.Field("ScreenFade", &GameManager::ScreenFade)
      .Method("Pause", &GameManager::Pause)
      .Method("ShowHint", &GameManager::ShowHint);
}

// The node must outlive scene changes: LoadScene is a routine on this object and has to resume
// after the old scene is gone.
void GameManager::Awake() {
  if (engine::World* w = GetWorld()) w->DontDestroyOnLoad(GetNode());
}

void GameManager::Start() {
  engine::Log("LOAD");
  AppServices& services = AppServices::Get();
  exceptionManager = std::make_unique<ExceptionManager>(services.reports, services.productName, services.productVersion);
  // Read before the menu is requested, because the menu's callback runs CheckReview, which
  // compares this counter with a threshold.
  LoadStageCounter();
  // The analytics check may block: it runs on a worker; its completion sets the flag, starts the
  // remote configuration fetch and logs the start event. The menu does not wait for it.
  try {
    // Without an analytics service no worker starts: isAnalyticsInit is not set here and
    // LogAnalyticsEvent drops its events.
    if (engine::AnalyticsService* analytics = services.analytics) {
      // The services, the remote configuration and the bus are the run's, which is this thread's.
      auto remote = RemoteConfig::ThisRun();
      auto bus = EventManager::LiveBusOfThisThread();
      analyticsCheck_ = engine::JoiningThread([this, analytics, remote, bus] {
        // Installed first on the worker, since LogAnalyticsEvent below looks the service up
        // through AppServices again instead of using the captured pointer.
        AppServices::Get().analytics = analytics;
        RemoteConfig::JoinRun(remote);
        try {
          if (!analytics->CheckAvailable()) {
            engine::Log("Analytics not available");
            return;
          }
          // Has to be set before the start event below, because LogAnalyticsEvent returns early
          // while it is false.
          isAnalyticsInit = true;
          RemoteConfig::FetchDataAsync();
          std::string name;
          // Each character is mapped by itself, so spaces around "&" keep their own underscores:
          // "Ab & Cd" becomes "ab__and__cd".
          for (char ch : std::string(PRODUCT_NAME)) {
            if (ch == ' ') name += '_';
            else if (ch == '&') name += "_and_";
            else name += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
          }
          LogAnalyticsEvent("start_" + name);
        } catch (const std::exception& e) {
          // Never past this thread; the main thread reports it in the next frame.
          engine::LogWarning(std::string("start-up services: ") + e.what());
          bus->RaiseDelayed(EventKey::OnAppError, MakeArgs(std::current_exception()));
        }
      });
    }
  } catch (const std::exception&) {
    // Reached when the worker cannot be set up, for instance when the thread fails to start. The
    // error is raised on the bus and the menu still opens below.
    if (auto* bus = EventManager::InstanceIfAny())
      bus->Raise(EventKey::OnAppError, MakeArgs(std::current_exception()), false);
  }
  GoToState(AppState::MainMenu, true, 0);
}

// A toggle: the same call pauses and resumes. It is ignored while CanPaused is false, that is
// outside a running stage, during a hint and after the outcome.
void GameManager::Pause() {
  if (!CanPaused) return;
  IsPaused = !IsPaused;
  if (auto* w = GetWorld()) w->SetTimeScale(IsPaused ? 0.f : 1.f);
  if (IsPaused) {
    // The demo's buttons take precedence over those of the mode, as a demo also runs with a
    // gameType set.
    if (IsDemo) Activate(GameSupport::OBJECT_PAUSE_BUTTONS_DEMO);
    else if (GameMode* mode = Mode()) Activate(mode->PauseButtons());
    Activate(GameSupport::OBJECT_PAUSE_DIALOG);
  } else if (engine::Node* dialog = GameSupport::Find(GameSupport::OBJECT_PAUSE_DIALOG)) {
    dialog->SetActive(false);
  }
}

// While pausing is allowed, pauseStatus is not consulted: the first call opens the pause dialog,
// and a later one finds IsPaused set and leaves resuming to the player. Otherwise no dialog
// appears and time simply stops on true and runs on false.
void GameManager::OnPause(bool pauseStatus) {
  if (!CanPaused) {
    if (auto* w = GetWorld()) w->SetTimeScale(pauseStatus ? 0.f : 1.f);
  } else if (!IsPaused) {
    Pause();
  }
}

void GameManager::OnDestroy() {
  // Joined before anything is torn down: the worker holds this pointer and writes isAnalyticsInit
  // through it.
  if (analyticsCheck_.joinable()) analyticsCheck_.join();
  if (exceptionManager) exceptionManager->Dispose();
  exceptionManager.reset();
}

// Waits in game time, so the delay stands still while the time scale is 0. The action is skipped
// if the manager has gone by the time the wait ends.
engine::Routine GameManager::ActionAfterWaitTime(float waitForSecond, Action action) {
  co_await engine::WaitForSeconds{waitForSecond};
  if (action && InstanceIfAny()) action();
}

// Counts real time, so it also finishes while the game is stopped; dialog buttons depend on that
// to close a dialog that froze the game.
engine::Routine GameManager::ActionAfterWaitRealTime(float waitForSecond, Action action) {
  co_await engine::WaitForSecondsRealtime{waitForSecond};
  if (action && InstanceIfAny()) action();
}

void ExecuteActionAfterDelayCommand::Execute() {
  if (GameManager* gm = GameManager::InstanceIfAny()) {
    // Copied because the command is often a temporary, as in DialogButton::Click, and is gone long
    // before the delay ends.
    GameManager::Action a = action;
    // The wrapper is never empty itself, so the routine's own test would not catch an empty
    // action; the inner check does.
    gm->StartRoutine(GameManager::ActionAfterWaitRealTime(delay, [a] {
      if (a) a();
    }));
  }
}

// Events that come before the availability check has succeeded are dropped, not queued, and are
// not written to the log either.
void GameManager::LogAnalyticsEvent(const std::string& logEvent) {
  if (!isAnalyticsInit) return;
  if (engine::AnalyticsService* analytics = AppServices::Get().analytics) analytics->LogEvent(logEvent);
  engine::Log(logEvent);
}

// The action runs only after the load is done and the fade has been started, so it can look up
// objects of the new scene. Without a world nothing loads and the action never runs.
engine::Routine GameManager::LoadScene(Scene scene, Action action) {
  engine::World* world = GetWorld();
  if (!world) co_return;
  auto op = world->LoadScene(static_cast<int>(scene));
  // A named awaitable: GCC 12 mishandles lambda temporaries inside co_await.
  engine::WaitUntil loaded{[op] { return op->done; }};
  co_await loaded;
  if (engine::Node* fade = ScreenFade.Get())
    if (auto* animator = fade->GetComponent<engine::Animator>()) animator->Play("Fade In");
  if (action) action();
}

// Values kept outside Prefs are read again when Refresh returns true. Another setting that is
// cached elsewhere needs its re-read here too, or it stays stale.
void GameManager::Update() {
  if (!Prefs::Refresh()) return;
  LoadStageCounter();
  Localization::Instance().ReadSavedLanguage();
  if (Sounds* sounds = Sounds::InstanceIfAny()) sounds->ApplySoundSettings();
}

void GameManager::StartLoad(Scene scene, Action action) { StartRoutine(LoadScene(scene, std::move(action))); }

void GameManager::Activate(const char* registeredName) {
  if (engine::Node* n = GameSupport::Find(registeredName)) n->SetActive(true);
}

// What counter means depends on the state: Game hands it to BeginGame and GameInfo to ChooseGame.
// Some states only prepare another one and go round the loop again, for example StageStartNext,
// which advances the stage and continues as StageStart.
void GameManager::GoToState(AppState requested, bool isChangeState, int counter) {
  AppSettings* settings = AppSettings::GetSettings();
  (void)settings;  // fetched once per handled state; the follow-ups read it again when they run
  AppState current = requested;
  for (;;) {
    // With isChangeState false the work of a state is done but the field keeps its old value.
    // StageStart is outside this rule, as it writes state itself.
    auto record = [&](AppState s) {
      if (isChangeState) state = s;
    };
    // A follow-up state is recorded even if the caller asked for no change, and the caller's
    // counter does not carry over to it.
    auto loopTo = [&](AppState next) {
      current = next;
      isChangeState = true;
      counter = 0;
    };
    switch (current) {
      case AppState::MainMenu: {
        if (auto* commands = CommandManager::Instance()) commands->SetDataForGame();
        // Going to the menu gives up a running playoff. The flags and time scale below are reset
        // too, since the menu can be reached from a paused stage whose time scale is 0.
        playoffs->Abandon();
        IsPaused = CanPaused = false;
        if (auto* w = GetWorld()) w->SetTimeScale(1);
        StartLoad(Scene::MainMenu, [this] {
          if (auto* sounds = Sounds::Instance()) sounds->PlayIntro();
          CheckReview();
        });
        record(AppState::MainMenu);
        return;
      }
      case AppState::Team:
        LogAnalyticsEvent("scene_" + StringExtension::ToString(Scene::Command));
        StartLoad(Scene::Command, nullptr);
        record(AppState::Team);
        return;
      case AppState::Settings:
        StartLoad(Scene::Settings, nullptr);
        record(AppState::Settings);
        return;
      case AppState::Language:
        LogAnalyticsEvent("scene_" + StringExtension::ToString(Scene::Language));
        StartLoad(Scene::Language, nullptr);
        record(AppState::Language);
        return;
      case AppState::GameModes:
        StartLoad(Scene::GameModes, nullptr);
        record(AppState::GameModes);
        return;
      case AppState::Game: {
        // Demo and challenge are cleared before BeginGame, so whatever the mode sets there is not
        // overwritten.
        IsDemo = false;
        Challenge = rr::Challenge::None;
        if (GameMode* mode = Mode()) mode->BeginGame(counter);
        std::string type = engine::EnumName(gameType);
        for (auto& ch : type) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        LogAnalyticsEvent("start_game_" + type);
        GoToState(AppState::StageStart, true, 0);
        return;
      }
      case AppState::StageStart:
      case AppState::StageRepeat:
        StageStart(current);
        return;
      case AppState::StageStartNext:
        // Must come before StageStart, whose set-up reads the stage index to choose the template.
        if (GameMode* mode = Mode()) mode->NextStage();
        loopTo(AppState::StageStart);
        continue;
      case AppState::StageClear:
      case AppState::StageFailed:
        StageOutcome(current);
        record(current);
        return;
      case AppState::StageDemo:
        IsDemo = true;
        LogAnalyticsEvent("stage_demo");
        GoToState(AppState::StageStart, true, 0);
        // Recorded after the nested call, which leaves state at StageStart; in the other order
        // StageDemo would be lost.
        record(AppState::StageDemo);
        return;
      case AppState::GameLobby:
        IsPaused = CanPaused = false;
        if (auto* w = GetWorld()) w->SetTimeScale(1);
        if (GameMode* mode = Mode()) {
          // The mode decides which screen serves as its lobby. With no mode, time is restored but
          // no scene loads and state is unchanged.
          loopTo(mode->Lobby());
          continue;
        }
        return;
      case AppState::GameForCommand1:
      case AppState::GameForCommand2:
        // The flag tells which of the two teams was picked: true for GameForCommand1, false for
        // GameForCommand2. The series has to be set up before Game begins the mode.
        legendary->SetUpSeries(current == AppState::GameForCommand1);
        GoToState(AppState::Game, true, 0);
        return;
      case AppState::NFTLink:
        NFTLink();
        return;
      case AppState::StageSelection:
        if (auto* sounds = Sounds::Instance()) sounds->PlayIntro();
        // Fixes the mode for what follows: a later Game request picks its GameMode from this
        // value. GameSelection does the same for LegendaryGame.
        gameType = GameType::Stages;
        StartLoad(Scene::StageSelection, [this] { CheckReview(); });
        record(AppState::StageSelection);
        return;
      case AppState::GameSelection:
        if (auto* commands = CommandManager::Instance()) commands->SetDataForGame();
        if (auto* sounds = Sounds::Instance()) sounds->PlayIntro();
        gameType = GameType::LegendaryGame;
        StartLoad(Scene::GameSelection, [this] { CheckReview(); });
        record(AppState::GameSelection);
        return;
      case AppState::Playoffs:
        if (auto* sounds = Sounds::Instance()) sounds->PlayIntro();
        playoffs->EnterPlayoffs();
        // The trophy waits for the callback because its scene is not there until the load has
        // finished.
        StartLoad(Scene::Playoffs, [this] {
          CheckReview();
          playoffs->ShowTrophy();
        });
        record(AppState::Playoffs);
        return;
      case AppState::PlayoffsRestart:
        playoffs->Abandon();
        loopTo(AppState::Playoffs);
        continue;
      case AppState::GameInfo:
        // The choice is made before the load, so that FillInfoScreen finds it when the scene is
        // in.
        legendary->ChooseGame(counter);
        StartLoad(Scene::GameInfo, [this] { legendary->FillInfoScreen(); });
        record(AppState::GameInfo);
        return;
      // Other states have no scene or action here; they are just recorded.
      default:
        record(current);
        return;
    }
  }
}

// Clears what the last stage left behind, then loads the game scene; StageSetUp does the rest. The
// requested state is passed on because the mode may treat a repeat differently, while state holds
// StageStart for both.
void GameManager::StageStart(AppState requested) {
  state = AppState::StageStart;
  if (IsDemo) Prefs::SetInt(Prefs::IS_VIEWED_DEMO, 1);
  else LogAnalyticsEvent(requested == AppState::StageRepeat ? "stage_repeated" : "stage_started");
  isFindBonus = false;
  IsPaused = CanPaused = false;
  if (auto* w = GetWorld()) w->SetTimeScale(1);
  if (auto* sounds = Sounds::Instance()) sounds->PlayBackground();
  // Ends hints, delayed actions and loads still pending from the previous stage. It must stay
  // ahead of StartLoad, or it would stop the load just begun.
  StopAllRoutines();
  StartLoad(Scene::Game, [this, requested] { StageSetUp(requested); });
}

void GameManager::StageSetUp(AppState requested) {
  // Pausing was off during the load and is allowed from here on, when the stage scene and its
  // dialogs exist.
  CanPaused = true;
  GameMode* mode = Mode();
  std::vector<engine::Node*> candidates;
  if (mode) candidates = mode->SetUpStage(requested);
  isHintShown = false;
  // An index outside the list or an empty entry creates no stage and leaves StageText as it was.
  if (stage >= 0 && stage < static_cast<int>(candidates.size()) && candidates[stage]) {
    if (engine::World* w = GetWorld()) w->Instantiate(*candidates[stage]);
    char text[16];
    // Players see numbers from 1 with three digits: index 6 shows "007", and index 999 simply
    // grows to "1000".
    std::snprintf(text, sizeof text, "%03d", stage + 1);
    StageText = text;
  }
  if (Challenge != rr::Challenge::None) Activate(GameSupport::OBJECT_CHALLENGE);
}

// Ends play for both outcomes: pausing goes off, the mode supplies the dialog, and the puck trails
// are hidden even if there is no dialog. A cleared demo is not logged as a cleared stage.
void GameManager::StageOutcome(AppState outcome) {
  const bool cleared = outcome == AppState::StageClear;
  if (cleared) {
    if (!IsDemo) LogAnalyticsEvent("stage_cleared");
  } else {
    LogAnalyticsEvent("stage_failed");
  }
  // Switched off before the dialog appears, so that the pause dialog cannot open over the result.
  CanPaused = false;
  GameMode* mode = Mode();
  engine::Node* dialog = mode ? mode->StageEnded(cleared) : nullptr;
  if (dialog) {
    // The card carries its own way to the demo: the stage's demo button and its hint give way.
    for (const char* name : {GameSupport::OBJECT_DEMO_MODE, GameSupport::OBJECT_HELP_TEXT})
      if (engine::Node* node = GameSupport::Find(name)) node->SetActive(false);
    dialog->SetActive(true);
    if (auto* screen = dialog->GetComponent<ScreenDialog>()) screen->Show();
    if (cleared)
      if (auto* sounds = Sounds::Instance()) sounds->PlaySound("Win Whistle", false, 1, 0);
  }
  if (engine::Node* trails = GameSupport::Find(GameSupport::OBJECT_TRAILS))
    for (engine::Node* trail : trails->Children())
      if (auto* line = trail->GetComponent<ObjectTrail>()) line->Hide();
}

void GameManager::NFTLink() {
  if (!RemoteConfig::IsInit()) return;
  // Logged before the address is looked up, so the event counts requests, not pages opened.
  LogAnalyticsEvent("nft_linked");
  std::string language = CurrentLanguageCode();
  for (auto& ch : language) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  // There is one address per language: code "en" reads NFT_LINK_URL_EN. An empty result ends the
  // request quietly.
  std::string url = RemoteConfig::Get<std::string>("NFT_LINK_URL_" + language);
  if (url.empty()) return;
  // The address is the server's: anything but a web page is refused.
  if (!engine::IsWebUrl(url)) {
    engine::LogWarning("Link refused: NFT_LINK_URL_" + language + " is not an http or https address");
    return;
  }
  if (AppServices::Get().openUrl) AppServices::Get().openUrl(url);
}

void GameManager::ShowScore(std::pair<int32_t, int32_t> score) {
  engine::Node* scoreNode = GameSupport::Find(GameSupport::OBJECT_SCORE);
  if (!scoreNode) return;
  auto* commands = CommandManager::InstanceIfAny();
  // Without a CommandManager the text falls back to two fixed teams, so the score can still be
  // shown.
  Command player = commands ? commands->PlayerCommand : Command::Grasshoppers;
  Command opponent = commands ? commands->OpponentCommand : Command::Bumblebees;
  const std::string text = SeriesScoreText(player, opponent, score);
  // Offered to each component on the node, so this code need not know which one displays text.
  for (engine::Component* c : scoreNode->Components()) ComponentExtension::SetText(c, text);
  scoreNode->SetActive(true);
}

// The player's team comes first: score (2, 1) reads as the player's short name, "2:1", then the
// opponent's.
std::string GameManager::SeriesScoreText(Command player, Command opponent, std::pair<int32_t, int32_t> score) {
  return StringExtension::ToStringShort(player) + " " + std::to_string(score.first) + ":" +
         std::to_string(score.second) + " " + StringExtension::ToStringShort(opponent);
}

// Shows at most one hint per stage, and none in a demo. Each kind has its own saved key, which
// becomes 1 when the player confirms, so a hint that was never answered can return in a later
// stage.
void GameManager::ShowHint(HintTipe hintTipe) {
  if (IsDemo || isHintShown) return;
  const std::string key = Prefs::Format(Prefs::HINT, engine::EnumName(hintTipe));
  if (Prefs::GetInt(key, 0) == 1) return;
  engine::Ref<engine::Node> content = HintDialog(AppSettings::GetSettings(), hintTipe);
  if (!content) return;
  // Both flags change now, not when the dialog opens, so that neither a second hint nor a pause
  // can slip in during HINT_DELAY. The Yes callback allows pausing again.
  isHintShown = true;
  CanPaused = false;
  StartRoutine(ActionAfterWaitTime(HINT_DELAY, [this, content, key] {
    // Only over a stage still in play, never over its outcome's dialog.
    if (state != AppState::StageStart) return;
    DialogManager* manager = DialogManager::InstanceIfAny();
    if (!manager || !content) return;
    auto actions = std::make_shared<DialogManager::ActionMap>();
    (*actions)[DialogAction::Yes] = [key] {
      Prefs::SetInt(key, 1);
      if (GameManager* gm = InstanceIfAny()) gm->CanPaused = true;
    };
    // The game runs on behind a hint, and any answer (a tap beside the card too) confirms it.
    manager->Show(content.Get(), false, actions, DialogAction::Yes);
  }));
}

// Asks for a store review once stageCounter reaches the threshold of the next prompt. The first
// threshold comes from the remote configuration, the second and third from the value
// IncrementReviewCount saved after the prompt before. With a threshold of 10, a counter of 9 does
// nothing and 10 starts the flow.
void GameManager::CheckReview() {
  if (!RemoteConfig::IsInit()) return;
  int threshold = 0;
  const int prompts = Prefs::GetInt(Prefs::REVIEW_COUNTER, 0);
  if (prompts == 0) threshold = RemoteConfig::Get<int>(std::string(REVIEWS_COUNTER_KEY) + "1");
  else if (prompts == 1 || prompts == 2) threshold = Prefs::GetInt(Prefs::REVIEW_NEXT_STAGE_INDEX, 0);
  else return;  // all three asked, or a value no prompt wrote
  if (stageCounter < threshold) return;
  // Created on first need and kept. If no factory is set it stays null, and LaunchReviewFlow ends
  // at once.
  if (!reviewManager && AppServices::Get().makeStoreReview) reviewManager = AppServices::Get().makeStoreReview();
  // One flow at a time: a second one could count a single prompt twice.
  if (isReviewFlowRunning) return;
  StartRoutine(LaunchReviewFlow());
}

// Two waits in a row: first for the review information, then for the launch that uses it. Each
// operation is captured by value, which keeps it alive while the routine is suspended.
engine::Routine GameManager::LaunchReviewFlow() {
  if (!reviewManager) co_return;
  // Cleared however the flow ends, also when a stage start stops the routine.
  struct RunningFlag {
    bool& flag;
    explicit RunningFlag(bool& f) : flag(f) { flag = true; }
    ~RunningFlag() { flag = false; }
  } running(isReviewFlowRunning);
  std::shared_ptr<engine::ReviewOperation> request = reviewManager->RequestReviewFlow();
  if (!request) co_return;
  engine::WaitUntil requested{[request] { return request->Done(); }};
  co_await requested;
  // A failure changes nothing: the next check tries again.
  if (request->HasError() || !request->Info() || !reviewManager) co_return;
  std::shared_ptr<engine::ReviewOperation> launch = reviewManager->LaunchReviewFlow(*request->Info());
  if (!launch) co_return;
  engine::WaitUntil launched{[launch] { return launch->Done(); }};
  co_await launched;
  // Only a launch that ended without an error uses up one of the three prompts.
  if (!launch->HasError()) IncrementReviewCount();
}

// Counts the prompt just made and sets the threshold for the next. If the first comes at counter
// 12 and the remote value for prompt 2 is 20, the saved threshold is 32. A missing key and a
// stored 0 both make this prompt 1.
void GameManager::IncrementReviewCount() {
  int prompt = 1;
  if (Prefs::HasKey(Prefs::REVIEW_COUNTER)) {
    prompt = Prefs::GetInt(Prefs::REVIEW_COUNTER, 0) + 1;
    Prefs::SetInt(Prefs::REVIEW_COUNTER, prompt);
    // After the third prompt there is no next threshold to save; CheckReview stops at a stored
    // count of 3.
    if (prompt > 2) {
      LogAnalyticsEvent("review_request_" + std::to_string(prompt));
      return;
    }
  } else {
    Prefs::SetInt(Prefs::REVIEW_COUNTER, 1);
  }
  // In 64 bits and clamped: a huge remote value must not wrap the next threshold negative.
  const int64_t next =
      static_cast<int64_t>(stageCounter) + RemoteConfig::Get<int>(REVIEWS_COUNTER_KEY + std::to_string(prompt + 1));
  constexpr int64_t lowest = std::numeric_limits<int32_t>::min(), highest = std::numeric_limits<int32_t>::max();
  Prefs::SetInt(Prefs::REVIEW_NEXT_STAGE_INDEX, static_cast<int>(std::clamp(next, lowest, highest)));
  LogAnalyticsEvent("review_request_" + std::to_string(prompt));
}

Command GameManager::GetPlayoffPlayerOpponent() const { return playoffs->GetPlayoffPlayerOpponent(); }

void GameManager::LoadStageCounter() { stageCounter = Prefs::GetInt(Prefs::STAGE_COUNTER, 0); }

void GameManager::SaveStageCounter() { Prefs::SetInt(Prefs::STAGE_COUNTER, stageCounter); }

// Without a mode this and the next methods give neutral answers: no tries, try 0, no permission to
// try, and the winner exactly as passed in.
int GameManager::GetTryiesCount() const {
  GameMode* mode = Mode();
  return mode ? mode->GetTryiesCount() : 0;
}

int GameManager::GetCurrentTry(int currentTry) const {
  GameMode* mode = Mode();
  return mode ? mode->GetCurrentTry(currentTry) : 0;
}

bool GameManager::CanTry(int currentTry, int tryiesCount) {
  GameMode* mode = Mode();
  return mode && mode->CanTry(currentTry, tryiesCount);
}

CommandType GameManager::GetWinner(CommandType commandType) const {
  GameMode* mode = Mode();
  return mode ? mode->GetWinner(commandType) : commandType;
}

// Asks the stages mode directly, not Mode(), so the answer does not depend on gameType.
NewGameType GameManager::GetNewGameType() const { return stages->GetNewGameType(); }

// The stage field is a position in the list, while the number comes from the template's name, so
// saved stars stay with a stage if the list is reordered. Missing lists, an index out of range or
// an empty entry fall back to the position.
int GameManager::CurrentStageNumber() const {
  DataLists* lists = DataLists::GetSettings();
  if (!lists || stage < 0 || stage >= static_cast<int>(lists->AttackStages.size())) return stage;
  engine::Node* templ = lists->AttackStages[stage].Get();
  return templ ? Game::GetStageIndex(templ->Name()) : stage;
}

int GameManager::GetStarCount() const {
  return Prefs::GetInt(Prefs::Format(Prefs::STAGE_STARS, std::to_string(CurrentStageNumber())), 0);
}

// None is left out, so a successful draw in ChallengeSet picks a real challenge.
const std::vector<rr::Challenge>& GameManager::ChallengePool() {
  static const std::vector<rr::Challenge> pool = {rr::Challenge::NoNumberOfTries, rr::Challenge::ShortPuckDirection,
                                                  rr::Challenge::WithoutPuckTrail};
  return pool;
}

void GameManager::ChallengeSet() {
  Challenge = rr::Challenge::None;
  if (IsDemo) return;
  AppSettings* s = AppSettings::GetSettings();
  // The draw starts at 0 and the test is strict, so a probability of 0 gives no challenge. At
  // 0.25, a draw of 0.1 sets one and 0.6 leaves None.
  float draw = std::uniform_real_distribution<float>(0.f, 1.f)(challengeRandom);
  if (s && draw < s->ChallengeProbability) Challenge = ArrayExtension::GetRandomValue(ChallengePool());
}

void GameManager::ChallengeSet(int stageIndex) {
  // Cleared here as well, because indices up to 4 never reach the other overload and would keep
  // the last stage's challenge. Index 5 is the first that can draw one.
  Challenge = rr::Challenge::None;
  if (stageIndex > 4) ChallengeSet();
}

}  // namespace rr
