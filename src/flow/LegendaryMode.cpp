/*
 * Runs a series of single shots built on a historic match. ChooseGame stores the list position in
 * the controller; FillInfoScreen and SetUpSeries look the record up again from there, and
 * SetUpSeries fixes teams, form and number of tries and clears the score. After that each stage
 * passes through SetUpStage, which counts the try and draws a rink, and StageEnded, which adds the
 * goal or miss and picks the intermediate or final dialog. Both the last-shot test and GetWinner
 * depend on the try being counted at set-up.
 */
#include "flow/LegendaryMode.h"

#include <algorithm>
#include <chrono>
#include <set>

#include "config/AppSettings.h"
#include "config/DataLists.h"
#include "core/ComponentExtension.h"
#include "core/GameSupport.h"
#include "core/StringExtension.h"
#include "engine/core/Log.h"
#include "flow/GameManager.h"
#include "gameplay/figures/Player.h"
#include "localization/Localization.h"
#include "teams/CommandManager.h"

namespace rr {
namespace {

// A team counts as unknown when EnumName yields nothing but the value's own number, the sign that
// the enum has no name for it.
bool IsKnownTeam(Command command) {
  return engine::EnumName(command) != std::to_string(static_cast<int32_t>(command));
}

void SetText(const char* registeredName, const std::string& text) {
  if (engine::Node* node = GameSupport::Find(registeredName))
    for (engine::Component* c : node->Components()) ComponentExtension::SetText(c, text);
}

}  // namespace

LegendaryMode::LegendaryMode(GameManager* manager)
    : GameMode(manager),
      LGRandom(static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^ 0x7F4A7C15u) {}

// Returns a pointer into the settings list, not a copy, so callers use it at once and keep only
// the position. Null covers missing settings, a position outside the list and a record with an
// unknown team.
const LegendaryGame* LegendaryMode::FindGame(int position) {
  DataLists* lists = DataLists::GetSettings();
  if (!lists || position < 0 || position >= static_cast<int>(lists->LegendaryGames.size())) return nullptr;
  const LegendaryGame& game = lists->LegendaryGames[position];
  return IsKnownTeam(game.Command1) && IsKnownTeam(game.Command2) ? &game : nullptr;
}

std::vector<int> LegendaryMode::PlayableGames() {
  std::vector<int> out;
  DataLists* lists = DataLists::GetSettings();
  if (!lists) return out;
  // insert reports false for an index already in the set, so rebuilding the list does not log the
  // same record again.
  static thread_local std::set<int> logged;  // once per run of a thread
  for (int i = 0; i < static_cast<int>(lists->LegendaryGames.size()); ++i) {
    if (FindGame(i)) out.push_back(i);
    else if (logged.insert(i).second) engine::Log("Legendary game " + std::to_string(i) + " names a team the catalogue lacks: not listed");
  }
  return out;
}

int LegendaryMode::TryiesCountFor(std::pair<int32_t, int32_t> score, int minimum, int maximum) {
  // Not std::clamp: the bounds come from remote values and may cross; the minimum wins then.
  const int64_t goals = static_cast<int64_t>(score.first) + score.second;
  // The sum is taken in 64 bits so that two large scores cannot overflow. With bounds 3 and 9, a
  // 4:3 match gives 7 tries, 10:2 is cut to 9, and 1:0 is raised to 3.
  int64_t tries = std::max<int64_t>(minimum, std::min<int64_t>(maximum, goals));
  // An odd count leaves no room for a drawn series: 2:2 gives 4 goals, hence 5 tries.
  if (tries % 2 == 0) ++tries;
  return static_cast<int>(tries);
}

LegendaryInfo LegendaryMode::Info(const LegendaryGame& game) {
  Localization& texts = Localization::Instance();
  auto keyed = [&texts](const std::string& name) {
    const std::string key = StringExtension::ToUpperWithWordSpace(name);
    return texts.GetMessage(key, key);
  };
  const auto [x, y] = game.Score;
  LegendaryInfo info;
  info.Tournament = keyed(engine::EnumName(game.Tournament)) + ", " + std::to_string(game.Year);
  info.State = keyed(engine::EnumName(game.TournamentState));
  info.Command1 = StringExtension::ToString(game.Command1);
  info.Command2 = StringExtension::ToString(game.Command2);
  info.Command1Score = std::to_string(x);
  info.Command2Score = std::to_string(y);
  // Both comparisons are strict, so after a historic draw both teams get the ChangeHistory text
  // and neither side celebrates.
  info.Command1Text = texts.GetMessage(x > y ? MessageCode::RepeatSuccess : MessageCode::ChangeHistory);
  info.Command2Text = texts.GetMessage(y > x ? MessageCode::RepeatSuccess : MessageCode::ChangeHistory);
  info.Command1Celebrates = x > y;
  info.Command2Celebrates = y > x;
  return info;
}

void LegendaryMode::ChooseGame(int position) {
  // The position is stored before the record is checked, so for a bad position the later lookups
  // fail as well instead of finding the game chosen before.
  manager->SetStage(position);
  const LegendaryGame* game = FindGame(position);
  if (!game) {
    engine::Log("No legendary game at " + std::to_string(position) + ": the information screen stays empty");
    return;
  }
  if (auto* commands = CommandManager::Instance())
    commands->SetDataForGame(game->Command1, game->Command2, game->Command1FormType);
}

void LegendaryMode::FillInfoScreen() const {
  const LegendaryGame* game = FindGame(manager->GetStage());
  if (!game) return;
  const LegendaryInfo info = Info(*game);
  SetText(GameSupport::OBJECT_TOURNAMENT, info.Tournament);
  SetText(GameSupport::OBJECT_STATE, info.State);
  SetText(GameSupport::OBJECT_COMMAND1, info.Command1);
  SetText(GameSupport::OBJECT_COMMAND2, info.Command2);
  SetText(GameSupport::OBJECT_COMMAND1_SCORE, info.Command1Score);
  SetText(GameSupport::OBJECT_COMMAND2_SCORE, info.Command2Score);
  SetText(GameSupport::OBJECT_COMMAND1_TEXT, info.Command1Text);
  SetText(GameSupport::OBJECT_COMMAND2_TEXT, info.Command2Text);
  engine::Node* objects = GameSupport::Find(GameSupport::OBJECT_OBJECTS);
  if (!objects) return;
  // The figures show the historic result: the first team is the player's side.
  for (Player* figure : objects->GetComponentsInChildren<Player>()) {
    // The sides here are the historic ones, Command1 for the player's figures, whichever team the
    // user later picks in SetUpSeries.
    const bool celebrates =
        figure->CommandType == CommandType::Player ? info.Command1Celebrates : info.Command2Celebrates;
    if (celebrates) figure->VictoryNow();
    else figure->LosingNow();
  }
}

void LegendaryMode::SetUpSeries(bool playFirstTeam) {
  // Without a manager, -1 makes FindGame return null, and the method leaves through the same
  // branch as for a missing record.
  const LegendaryGame* game = FindGame(manager ? manager->GetStage() : -1);
  if (!game) {
    engine::Log("No legendary game to set up: the series keeps its last teams");
    return;
  }
  LGPlayerCommand = playFirstTeam ? game->Command1 : game->Command2;
  LGOpponentCommand = playFirstTeam ? game->Command2 : game->Command1;
  // The record holds the form of Command1 only; a user who takes the second team gets the other
  // form, so the first team keeps its historic one.
  LGPlayerFormType = playFirstTeam ? game->Command1FormType : OtherForm(game->Command1FormType);
  LGCurrentResult = {0, 0};
  AppSettings* s = AppSettings::GetSettings();
  LGTryiesCount = TryiesCountFor(game->Score, s ? s->LGTryiesMinimum : 3, s ? s->LGTryiesMaximum : 9);
  LGCurrentTry = 0;
  if (manager) manager->StageDraw().NewSeries();
}

// Runs once for the whole series, so the stage counter grows by one per series and not per shot;
// the shots are counted in SetUpStage.
void LegendaryMode::BeginGame(int) {
  manager->CountStage();
  manager->SaveStageCounter();
  // One challenge for the whole series.
  manager->ChallengeSet();
}

std::vector<engine::Node*> LegendaryMode::SetUpStage(AppState) {
  // The try is counted before the shot is played, so the first stage runs as try 1. In a series of
  // 7, the seventh stage has LGCurrentTry 7 and StageEnded takes it as the last.
  ++LGCurrentTry;
  AppSettings* settings = AppSettings::GetSettings();
  std::vector<engine::Node*> candidates = StagesUpTo(settings ? settings->TryiesHardCount : 0);
  // The stored stage now means a position in candidates, no longer one in the list of legendary
  // games, so the list returned below must be this same one, in the same order.
  manager->SetStage(DrawStage(manager->StageDraw(), LGRandom, candidates));
  if (auto* commands = CommandManager::Instance())
    commands->SetDataForGame(LGPlayerCommand, LGOpponentCommand, LGPlayerFormType);
  manager->ShowScore(LGCurrentResult);
  return candidates;
}

engine::Node* LegendaryMode::StageEnded(bool cleared) {
  if (cleared) ++LGCurrentResult.first;
  else ++LGCurrentResult.second;
  manager->ShowScore(LGCurrentResult);
  const bool last = LGCurrentTry >= LGTryiesCount;
  engine::Node* dialog = GameSupport::Find(last ? GameSupport::OBJECT_SERIES_FINAL_DIALOG
                                                : GameSupport::OBJECT_SERIES_INTERMEDIATE_DIALOG);
  if (!dialog) return nullptr;
  Localization& texts = Localization::Instance();
  SetChildText(dialog, "Header", texts.GetMessage("Game Score", "Game Score"));
  MessageCode message = cleared ? MessageCode::Goal : MessageCode::Past;
  // On the last shot the series result replaces the message for the shot: a goal that makes it 3:4
  // still shows YouLose.
  if (last) message = LGCurrentResult.second < LGCurrentResult.first ? MessageCode::YouWin : MessageCode::YouLose;
  SetDialogMessage(dialog, texts.GetMessage(message));
  SetChildText(dialog, GameSupport::OBJECT_SCORE, ScoreText(LGCurrentResult));
  return dialog;
}

// Before the last try the shot's own winner stands. On the last one the series decides, and the
// shot is added here because LGCurrentResult must not contain it yet: call this before StageEnded.
// At 3:3 a player's goal counts as 4:3 and the player wins; at 2:4 it counts as 3:4 and the
// opponent does.
CommandType LegendaryMode::GetWinner(CommandType commandType) const {
  if (LGCurrentTry < LGTryiesCount) return commandType;
  const int goals = LGCurrentResult.first + (commandType == CommandType::Player ? 1 : 0);
  const int misses = LGCurrentResult.second + (commandType == CommandType::Opponent ? 1 : 0);
  return goals > misses ? CommandType::Player : CommandType::Opponent;
}

const char* LegendaryMode::PauseButtons() const { return GameSupport::OBJECT_PAUSE_BUTTONS_LG; }

}  // namespace rr
