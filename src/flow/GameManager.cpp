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
#include "engine/core/FieldCodec.h"
#include "engine/platform/StoreReview.h"
#include "flow/AppServices.h"
#include "flow/DialogManager.h"
#include "gameplay/Game.h"
#include "localization/Language.h"
#include "teams/CommandManager.h"

namespace rr {
namespace {

uint32_t ClockSeed(uint32_t salt) {
  return static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^ (salt * 2654435761u);
}

// Calls an operation of a component type the node may carry; nothing when it has none.
bool CallIfPresent(engine::Node* node, const char* componentType, const char* method, const engine::Json& arg = nullptr) {
  engine::Component* c = node ? node->GetComponentByTypeName(componentType) : nullptr;
  const engine::MethodInfo* m = c ? c->Type().FindMethod(method) : nullptr;
  if (!m) return false;
  m->invoke(*c, arg);
  return true;
}

const char* const REVIEWS_COUNTER_KEY = "IN_APP_REVIEWS_COUNTER_";

engine::Node* HintDialog(const AppSettings* settings, HintTipe hintTipe) {
  if (!settings) return nullptr;
  switch (hintTipe) {
    case HintTipe::Puck: return settings->DialogConfirmHintPuck.Get();
    case HintTipe::Rotation: return settings->DialogConfirmHintRotation.Get();
    case HintTipe::PuckRandomAngle: return settings->DialogConfirmHintPuckRandomAngle.Get();
    case HintTipe::Semafor: return settings->DialogConfirmHintSemafor.Get();
    case HintTipe::IronGate: return settings->DialogConfirmHintIronGate.Get();
    default: return nullptr;
  }
}

int UniformInt(std::mt19937& random, int minInclusive, int maxInclusive) {
  return std::uniform_int_distribution<int>(minInclusive, maxInclusive)(random);
}

}  // namespace

GameManager::GameManager()
    : challengeRandom(ClockSeed(1)), PlayoffRandom(ClockSeed(2)), LGRandom(ClockSeed(3)) {}

GameManager::~GameManager() = default;

void GameManager::Reflect(engine::Fields<GameManager>& f) {
  f.Method("Pause", &GameManager::Pause).Method("ShowHint", &GameManager::ShowHint);
}

void GameManager::Awake() {
  if (engine::World* w = GetWorld()) w->DontDestroyOnLoad(GetNode());
}

void GameManager::Start() {
  engine::Log("LOAD");
  LoadStageCounter();
  // The analytics check may block: it runs on a worker; its completion sets the flag and logs
  // the start event. The menu does not wait for it.
  try {
    if (engine::AnalyticsService* analytics = AppServices::Get().analytics) {
      analyticsCheck_ = std::jthread([this, analytics] {
        if (!analytics->CheckAvailable()) {
          engine::Log("Analytics not available");
          return;
        }
        isAnalyticsInit = true;
        std::string name;
        for (char ch : std::string(PRODUCT_NAME)) {
          if (ch == ' ') name += '_';
          else if (ch == '&') name += "_and_";
          else name += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        }
        LogAnalyticsEvent("start_" + name);
      });
    }
  } catch (const std::exception& e) {
    if (auto* bus = EventManager::InstanceIfAny())
      bus->Raise(EventKey::OnAppError, MakeArgs(std::string(e.what())), false);
  }
  GoToState(AppState::MainMenu, true, 0);
}

void GameManager::Pause() {
  if (!CanPaused) return;
  IsPaused = !IsPaused;
  if (auto* w = GetWorld()) w->SetTimeScale(IsPaused ? 0.f : 1.f);
  if (IsPaused) {
    if (IsDemo) Activate(GameSupport::OBJECT_PAUSE_BUTTONS_DEMO);
    else if (gameType == GameType::Tournament) Activate(GameSupport::OBJECT_PAUSE_BUTTONS_TOURNAMENT);
    else if (gameType == GameType::LegendaryGame) Activate(GameSupport::OBJECT_PAUSE_BUTTONS_LG);
    else if (gameType == GameType::Stages) Activate(GameSupport::OBJECT_PAUSE_BUTTONS_STAGES);
    Activate(GameSupport::OBJECT_PAUSE_DIALOG);
  } else if (engine::Node* dialog = GameSupport::Find(GameSupport::OBJECT_PAUSE_DIALOG)) {
    dialog->SetActive(false);
  }
}

void GameManager::OnPause(bool pauseStatus) {
  if (!CanPaused) {
    if (auto* w = GetWorld()) w->SetTimeScale(pauseStatus ? 0.f : 1.f);
  } else if (!IsPaused) {
    Pause();
  }
}

void GameManager::OnDestroy() {
  if (analyticsCheck_.joinable()) analyticsCheck_.join();
}

engine::Routine GameManager::ActionAfterWaitTime(float waitForSecond, Action action) {
  co_await engine::WaitForSeconds{waitForSecond};
  if (action && InstanceIfAny()) action();
}

engine::Routine GameManager::ActionAfterWaitRealTime(float waitForSecond, Action action) {
  co_await engine::WaitForSecondsRealtime{waitForSecond};
  if (action && InstanceIfAny()) action();
}

void ExecuteActionAfterDelayCommand::Execute() {
  if (GameManager* gm = GameManager::InstanceIfAny()) {
    GameManager::Action a = action;
    gm->StartRoutine(GameManager::ActionAfterWaitRealTime(delay, [a] {
      if (a) a();
    }));
  }
}

void GameManager::LogAnalyticsEvent(const std::string& logEvent) {
  if (!isAnalyticsInit) return;
  if (engine::AnalyticsService* analytics = AppServices::Get().analytics) analytics->LogEvent(logEvent);
  engine::Log(logEvent);
}

engine::Routine GameManager::LoadScene(Scene scene, Action action) {
  engine::World* world = GetWorld();
  if (!world) co_return;
  auto op = world->LoadScene(static_cast<int>(scene));
  // A named awaitable: GCC 12 mishandles lambda temporaries inside co_await.
  engine::WaitUntil loaded{[op] { return op->done; }};
  co_await loaded;
  if (action) action();
}

void GameManager::StartLoad(Scene scene, Action action) { StartRoutine(LoadScene(scene, std::move(action))); }

void GameManager::Activate(const char* registeredName) {
  if (engine::Node* n = GameSupport::Find(registeredName)) n->SetActive(true);
}

void GameManager::GoToState(AppState requested, bool isChangeState, int counter) {
  AppSettings* settings = AppSettings::GetSettings();
  (void)settings;  // fetched once per handled state; the follow-ups read it again when they run
  AppState current = requested;
  for (;;) {
    auto record = [&](AppState s) {
      if (isChangeState) state = s;
    };
    auto loopTo = [&](AppState next) {
      current = next;
      isChangeState = true;
      counter = 0;
    };
    switch (current) {
      case AppState::MainMenu: {
        if (auto* commands = CommandManager::Instance()) commands->SetDataForGame();
        PlayoffState = rr::PlayoffState::Start;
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
        IsDemo = false;
        Challenge = rr::Challenge::None;
        switch (gameType) {
          case GameType::Tournament:
            ++stageCounter;
            SaveStageCounter();
            break;
          case GameType::LegendaryGame:
            ++stageCounter;
            SaveStageCounter();
            ChallengeSet();
            break;
          case GameType::Stages:
            newGameType = NewGameType::NewGame;
            stage = counter;
            break;
          default: break;
        }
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
        if (gameType == GameType::Stages) AdvanceStage();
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
        record(AppState::StageDemo);
        return;
      case AppState::GameLobby:
        IsPaused = CanPaused = false;
        if (auto* w = GetWorld()) w->SetTimeScale(1);
        if (gameType == GameType::Tournament) loopTo(AppState::Playoffs);
        else if (gameType == GameType::LegendaryGame) loopTo(AppState::GameSelection);
        else if (gameType == GameType::Stages) loopTo(AppState::StageSelection);
        else return;
        continue;
      case AppState::GameForCommand1:
      case AppState::GameForCommand2:
        SetUpLegendarySeries(current == AppState::GameForCommand1);
        GoToState(AppState::Game, true, 0);
        return;
      case AppState::NFTLink:
        NFTLink();
        return;
      case AppState::StageSelection:
        if (auto* sounds = Sounds::Instance()) sounds->PlayIntro();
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
        PlayoffsBookkeeping();
        StartLoad(Scene::Playoffs, [this] { CheckReview(); });
        record(AppState::Playoffs);
        return;
      case AppState::PlayoffsRestart:
        PlayoffState = rr::PlayoffState::Start;
        loopTo(AppState::Playoffs);
        continue;
      case AppState::GameInfo:
        stage = counter;
        SetGameInfoTeams();
        StartLoad(Scene::GameInfo, nullptr);
        record(AppState::GameInfo);
        return;
      default:
        record(current);
        return;
    }
  }
}

void GameManager::StageStart(AppState requested) {
  state = AppState::StageStart;
  if (IsDemo) Prefs::SetInt(Prefs::IS_VIEWED_DEMO, 1);
  else LogAnalyticsEvent(requested == AppState::StageRepeat ? "stage_repeated" : "stage_started");
  isFindBonus = false;
  IsPaused = CanPaused = false;
  if (auto* w = GetWorld()) w->SetTimeScale(1);
  if (auto* sounds = Sounds::Instance()) sounds->PlayBackground();
  StopAllRoutines();
  StartLoad(Scene::Game, [this, requested] { StageSetUp(requested); });
}

std::vector<engine::Node*> GameManager::CandidateStages(AppSettings* settings) const {
  std::vector<engine::Node*> out;
  DataLists* lists = DataLists::GetSettings();
  if (!lists) return out;
  int bound = 0;
  if (gameType == GameType::LegendaryGame) bound = settings ? settings->TryiesHardCount : 0;
  if (gameType == GameType::Tournament) bound = GetTryiesCount();
  for (auto& ref : lists->AttackStages) {
    engine::Node* templ = ref.Get();
    if (gameType == GameType::Stages) {
      out.push_back(templ);
      continue;
    }
    Game* game = templ ? templ->GetComponent<Game>() : nullptr;
    if (game && game->MinTryiesCount <= bound) out.push_back(templ);
  }
  return out;
}

void GameManager::StageSetUp(AppState requested) {
  CanPaused = true;
  AppSettings* settings = AppSettings::GetSettings();
  auto* commands = CommandManager::Instance();
  std::vector<engine::Node*> candidates;
  bool hasList = false;
  // A random draw needs two candidates (the first is never drawn); with one, it is played.
  auto drawStage = [&](std::mt19937& random) {
    int count = static_cast<int>(candidates.size());
    stage = count >= 2 ? UniformInt(random, 1, count - 1) : 0;
  };
  switch (gameType) {
    case GameType::Stages:
      Challenge = rr::Challenge::None;
      if (stage >= 5) ChallengeSet();
      candidates = CandidateStages(settings);
      hasList = DataLists::GetSettings() != nullptr;
      if (commands) commands->SetDataForGame();
      if (IsDemo) {
        Activate(GameSupport::OBJECT_DEMO);
      } else {
        if (newGameType == NewGameType::NewGamePlus) Activate(GameSupport::OBJECT_NEWGAME_PLUS);
        if (newGameType == NewGameType::NewGamePlusPlus) Activate(GameSupport::OBJECT_NEWGAME_PLUS_PLUS);
        Activate(GameSupport::OBJECT_DEMO_MODE);
        if (requested == AppState::StageStart) {
          ++stageCounter;
          SaveStageCounter();
        }
      }
      break;
    case GameType::LegendaryGame:
      ++LGCurrentTry;
      candidates = CandidateStages(settings);
      hasList = DataLists::GetSettings() != nullptr;
      drawStage(LGRandom);
      if (commands) commands->SetDataForGame(LGPlayerCommand, LGOpponentCommand, LGPlayerFormType);
      ShowScore(LGCurrentResult);
      break;
    case GameType::Tournament:
      ChallengeSet();
      candidates = CandidateStages(settings);
      hasList = DataLists::GetSettings() != nullptr;
      drawStage(PlayoffRandom);
      if (commands) commands->SetDataForGame(PlayoffPlayerCommand, GetPlayoffPlayerOpponent());
      ShowScore(PlayoffCurrentResult);
      break;
    default: break;
  }
  isHintShown = false;
  if (hasList && stage >= 0 && stage < static_cast<int>(candidates.size()) && candidates[stage]) {
    if (engine::World* w = GetWorld()) w->Instantiate(*candidates[stage]);
    char text[16];
    std::snprintf(text, sizeof text, "%03d", stage + 1);
    StageText = text;
  }
  if (Challenge != rr::Challenge::None) Activate(GameSupport::OBJECT_CHALLENGE);
}

void GameManager::AdvanceStage() {
  if (IsDemo) {
    IsDemo = false;
    return;
  }
  ++stage;
  DataLists* lists = DataLists::GetSettings();
  if (lists && stage >= static_cast<int>(lists->AttackStages.size())) {
    stage = 0;
    if (newGameType == NewGameType::NewGame) newGameType = NewGameType::NewGamePlus;
    else if (newGameType == NewGameType::NewGamePlus) newGameType = NewGameType::NewGamePlusPlus;
  }
}

void GameManager::StageOutcome(AppState outcome) {
  const bool cleared = outcome == AppState::StageClear;
  if (cleared) {
    if (!IsDemo) LogAnalyticsEvent("stage_cleared");
  } else {
    LogAnalyticsEvent("stage_failed");
  }
  CanPaused = false;
  engine::Node* dialog = nullptr;
  if (gameType == GameType::Stages) StagesOutcome(cleared, dialog);
  // The tournament and legendary series choose their series dialogs with their own rules.
  if (dialog) {
    dialog->SetActive(true);
    CallIfPresent(dialog, "ScreenDialog", "Show");
    if (cleared)
      if (auto* sounds = Sounds::Instance()) sounds->PlaySound("Win Whistle", false, 1, 0);
  }
  if (engine::Node* trails = GameSupport::Find(GameSupport::OBJECT_TRAILS))
    for (engine::Node* trail : trails->Children()) CallIfPresent(trail, "ObjectTrail", "Hide");
}

void GameManager::StagesOutcome(bool cleared, engine::Node*& dialog) {
  if (!cleared) {
    dialog = GameSupport::Find(GameSupport::OBJECT_LOSE_DIALOG);
    return;
  }
  dialog = GameSupport::Find(GameSupport::OBJECT_WIN_DIALOG);
  engine::Ref<engine::Node> dialogRef = dialog;
  const int n = CurrentStageNumber();
  Game* game = Game::InstanceIfAny();
  if (game && game->StarCount > 0) {
    const int stars = game->StarCount;
    engine::Ref<Game> gameRef = game;
    StartRoutine(ActionAfterWaitTime(0.25f, [dialogRef, gameRef] {
      engine::Node* d = dialogRef.Get();
      if (!d || !gameRef) return;
      int now = gameRef->StarCount;
      const char* animation = now == 1 ? "One Star" : now == 2 ? "Two Stars" : "Three Stars";
      CallIfPresent(d, "Animator", "Play", animation);
    }));
    for (int i = 1; i <= stars; ++i)
      StartRoutine(ActionAfterWaitTime(0.25f + 0.5f * i, [] {
        if (auto* sounds = Sounds::Instance()) sounds->PlaySound("Star", false, 1, 0);
      }));
    if (!IsDemo && GetStarCount() < stars) Prefs::SetInt(Prefs::Format(Prefs::STAGE_STARS, std::to_string(n)), stars);
  }
  if (isFindBonus) {
    // The camera's close-up time arrives with the camera controller; until then the default.
    const float closeTime = 1.0f;
    StartRoutine(ActionAfterWaitTime(closeTime, [dialogRef] { CallIfPresent(dialogRef.Get(), "ScreenDialog", "PlayTimeline"); }));
    if (!IsDemo) {
      Prefs::SetInt(Prefs::Format(Prefs::STAGE_BONUS, std::to_string(n)), 1);
      LogAnalyticsEvent("bonus_received");
    }
  }
}

void GameManager::NFTLink() {
  if (!RemoteConfig::IsInit()) return;
  LogAnalyticsEvent("nft_linked");
  std::string language = CurrentLanguageCode();
  for (auto& ch : language) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  std::string url = RemoteConfig::GetString("NFT_LINK_URL_" + language);
  if (!url.empty() && AppServices::Get().openUrl) AppServices::Get().openUrl(url);
}

void GameManager::ShowScore(std::pair<int32_t, int32_t> score) {
  engine::Node* scoreNode = GameSupport::Find(GameSupport::OBJECT_SCORE);
  if (!scoreNode) return;
  auto* commands = CommandManager::InstanceIfAny();
  Command player = commands ? commands->PlayerCommand : Command::Grasshoppers;
  Command opponent = commands ? commands->OpponentCommand : Command::Bumblebees;
  std::string text = StringExtension::ToStringShort(player) + " " + std::to_string(score.first) + ":" +
                     std::to_string(score.second) + " " + StringExtension::ToStringShort(opponent);
  for (engine::Component* c : scoreNode->Components()) ComponentExtension::SetText(c, text);
  scoreNode->SetActive(true);
}

void GameManager::ShowHint(HintTipe hintTipe) {
  if (IsDemo || isHintShown) return;
  const std::string key = Prefs::Format(Prefs::HINT, engine::EnumName(hintTipe));
  if (Prefs::GetInt(key, 0) == 1) return;
  engine::Ref<engine::Node> content = HintDialog(AppSettings::GetSettings(), hintTipe);
  if (!content) return;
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

void GameManager::CheckReview() {
  if (!RemoteConfig::IsInit()) return;
  int threshold = 0;
  const int prompts = Prefs::GetInt(Prefs::REVIEW_COUNTER, 0);
  if (prompts == 0) threshold = RemoteConfig::GetInt(std::string(REVIEWS_COUNTER_KEY) + "1");
  else if (prompts == 1 || prompts == 2) threshold = Prefs::GetInt(Prefs::REVIEW_NEXT_STAGE_INDEX, 0);
  else return;  // all three asked, or a value no prompt wrote
  if (stageCounter < threshold) return;
  if (!reviewManager && AppServices::Get().makeStoreReview) reviewManager = AppServices::Get().makeStoreReview();
  // One flow at a time: a second one could count a single prompt twice.
  if (isReviewFlowRunning) return;
  StartRoutine(LaunchReviewFlow());
}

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
  if (!launch->HasError()) IncrementReviewCount();
}

void GameManager::IncrementReviewCount() {
  int prompt = 1;
  if (Prefs::HasKey(Prefs::REVIEW_COUNTER)) {
    prompt = Prefs::GetInt(Prefs::REVIEW_COUNTER, 0) + 1;
    Prefs::SetInt(Prefs::REVIEW_COUNTER, prompt);
    if (prompt > 2) {
      LogAnalyticsEvent("review_request_" + std::to_string(prompt));
      return;
    }
  } else {
    Prefs::SetInt(Prefs::REVIEW_COUNTER, 1);
  }
  // In 64 bits and clamped: a huge remote value must not wrap the next threshold negative.
  const int64_t next =
      static_cast<int64_t>(stageCounter) + RemoteConfig::GetInt(REVIEWS_COUNTER_KEY + std::to_string(prompt + 1));
  constexpr int64_t lowest = std::numeric_limits<int32_t>::min(), highest = std::numeric_limits<int32_t>::max();
  Prefs::SetInt(Prefs::REVIEW_NEXT_STAGE_INDEX, static_cast<int>(std::clamp(next, lowest, highest)));
  LogAnalyticsEvent("review_request_" + std::to_string(prompt));
}

void GameManager::SetUpLegendarySeries(bool playFirstTeam) {
  DataLists* lists = DataLists::GetSettings();
  if (!lists || stage < 0 || stage >= static_cast<int>(lists->LegendaryGames.size())) return;
  const LegendaryGame& lg = lists->LegendaryGames[stage];
  LGPlayerCommand = playFirstTeam ? lg.Command1 : lg.Command2;
  LGOpponentCommand = playFirstTeam ? lg.Command2 : lg.Command1;
  LGPlayerFormType = playFirstTeam ? lg.Command1FormType : OtherForm(lg.Command1FormType);
  LGCurrentResult = {0, 0};
  LGCurrentTry = 0;
  AppSettings* settings = AppSettings::GetSettings();
  // An odd number of tries from the historic score, within the configured bounds.
  int tries = lg.Score.first + lg.Score.second;
  if (settings) tries = std::clamp(tries, settings->LGTryiesMinimum, settings->LGTryiesMaximum);
  if (tries % 2 == 0) ++tries;
  LGTryiesCount = tries;
}

void GameManager::PlayoffsBookkeeping() {
  if (PlayoffState != rr::PlayoffState::Start) return;
  // A new bracket: the full draw comes with the bracket screen.
  gameType = GameType::Tournament;
  PlayoffState = rr::PlayoffState::State_1_4;
  PlayoffPlayerCommand = CommandManager::GetPlayerCommand();
  PlayoffCurrentResult = {0, 0};
}

void GameManager::SetGameInfoTeams() {
  DataLists* lists = DataLists::GetSettings();
  auto* commands = CommandManager::Instance();
  if (!lists || !commands || stage < 0 || stage >= static_cast<int>(lists->LegendaryGames.size())) return;
  const LegendaryGame& lg = lists->LegendaryGames[stage];
  commands->SetDataForGame(lg.Command1, lg.Command2, lg.Command1FormType);
}

Command GameManager::GetPlayoffPlayerOpponent() const {
  for (auto& [a, b] : PlayoffArCommandPairs) {
    if (a == PlayoffPlayerCommand) return b;
    if (b == PlayoffPlayerCommand) return a;
  }
  return CommandManager::GetAlternativeCommand(PlayoffPlayerCommand, PlayoffPlayerCommand);
}

void GameManager::LoadStageCounter() { stageCounter = Prefs::GetInt(Prefs::STAGE_COUNTER, 0); }

void GameManager::SaveStageCounter() { Prefs::SetInt(Prefs::STAGE_COUNTER, stageCounter); }

int GameManager::GetTryiesCount() const {
  AppSettings* s = AppSettings::GetSettings();
  if (!s) return 0;
  switch (gameType) {
    case GameType::Stages:
      if (newGameType == NewGameType::NewGamePlus) return s->TryiesNormalCount;
      if (newGameType == NewGameType::NewGamePlusPlus) return s->TryiesHardCount;
      return s->TryiesEasyCount;
    case GameType::Tournament:
      if (PlayoffState == rr::PlayoffState::State_1_2 || PlayoffState == rr::PlayoffState::For3thPlace)
        return s->TryiesNormalCount;
      if (PlayoffState == rr::PlayoffState::Final) return s->TryiesHardCount;
      return s->TryiesEasyCount;
    case GameType::LegendaryGame: return LGTryiesCount;
    default: return 0;
  }
}

int GameManager::GetCurrentTry(int currentTry) const {
  switch (gameType) {
    case GameType::Stages:
    case GameType::Tournament: return currentTry;
    case GameType::LegendaryGame: return LGCurrentTry;
    default: return 0;
  }
}

bool GameManager::CanTry(int currentTry, int tryiesCount) {
  switch (gameType) {
    case GameType::Tournament: return currentTry < tryiesCount;
    case GameType::Stages: {
      if (Prefs::GetInt(Prefs::IS_VIEWED_DEMO, 0) != 1) {
        engine::Node* demoMode = GameSupport::Find(GameSupport::OBJECT_DEMO_MODE);
        Game* game = Game::InstanceIfAny();
        if (demoMode && demoMode->ActiveSelf() && game && game->StarCount == 2) {
          engine::Node* help = GameSupport::Find(GameSupport::OBJECT_HELP_TEXT);
          if (help && !help->ActiveSelf()) help->SetActive(true);
        }
      }
      return currentTry < tryiesCount;
    }
    default: return false;
  }
}

CommandType GameManager::GetWinner(CommandType commandType) const {
  if (gameType != GameType::LegendaryGame || LGCurrentTry < LGTryiesCount) return commandType;
  int goals = LGCurrentResult.first + (commandType == CommandType::Player ? 1 : 0);
  int misses = LGCurrentResult.second + (commandType == CommandType::Opponent ? 1 : 0);
  return goals > misses ? CommandType::Player : CommandType::Opponent;
}

int GameManager::CurrentStageNumber() const {
  DataLists* lists = DataLists::GetSettings();
  if (!lists || stage < 0 || stage >= static_cast<int>(lists->AttackStages.size())) return stage;
  engine::Node* templ = lists->AttackStages[stage].Get();
  return templ ? Game::GetStageIndex(templ->Name()) : stage;
}

int GameManager::GetStarCount() const {
  return Prefs::GetInt(Prefs::Format(Prefs::STAGE_STARS, std::to_string(CurrentStageNumber())), 0);
}

const std::vector<rr::Challenge>& GameManager::ChallengePool() {
  static const std::vector<rr::Challenge> pool = {rr::Challenge::NoNumberOfTries, rr::Challenge::ShortPuckDirection,
                                                  rr::Challenge::WithoutPuckTrail};
  return pool;
}

void GameManager::ChallengeSet() {
  Challenge = rr::Challenge::None;
  if (IsDemo) return;
  AppSettings* s = AppSettings::GetSettings();
  float draw = std::uniform_real_distribution<float>(0.f, 1.f)(challengeRandom);
  if (s && draw < s->ChallengeProbability) Challenge = ArrayExtension::GetRandomValue(ChallengePool());
}

void GameManager::ChallengeSet(int stageIndex) {
  Challenge = rr::Challenge::None;
  if (stageIndex > 4) ChallengeSet();
}

}  // namespace rr
