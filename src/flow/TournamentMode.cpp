/*
 * Runs the knock-out bracket as two parallel lists, pairings and results, plus the user's running
 * score. EnterPlayoffs draws a new bracket in the Start state and otherwise lets CloseRound finish
 * the round. Between those calls SetUpStage and StageEnded play the user's series and only change
 * PlayoffCurrentResult. CloseRound then records that score, draws the other series, adds the next
 * pairings and moves PlayoffState on. When the tournament is over, Finish stores what ShowTrophy
 * puts on the bracket screen.
 */
#include "flow/TournamentMode.h"

#include <algorithm>
#include <chrono>
#include <string>

#include "config/AppSettings.h"
#include "core/ArrayExtension.h"
#include "core/GameSupport.h"
#include "core/SharedRandom.h"
#include "engine/core/Log.h"
#include "flow/GameManager.h"
#include "localization/Localization.h"
#include "teams/CommandManager.h"

namespace rr {
namespace {

template <class List>
bool Contains(const List& list, Command command) {
  return std::find(list.begin(), list.end(), command) != list.end();
}

// Random is a placeholder, not a team, so it must not enter the bracket.
std::vector<Command> Nations() {
  std::vector<Command> out;
  for (Command c : CommandManager::NATIONAL_COMMANDS)
    if (c != Command::Random) out.push_back(c);
  return out;
}

// A finished computer series: exactly one side at the limit.
std::pair<int32_t, int32_t> DrawSeries(int limit) {
  const int x = SharedRandom::Range(0, limit + 1);
  const int y = SharedRandom::Range(0, limit + 1);
  const float r = SharedRandom::Value01();
  // Neither side reached the limit, so r lifts one of them to it: with limit 2, a draw of 1 and 0
  // becomes 1:2 or 2:0.
  if (x < limit && y < limit) return r > 0.5f ? std::pair{x, limit} : std::pair{limit, y};
  if (x < limit) return {x, limit};
  if (y < limit) return {limit, y};
  // Both sides drew the limit; one of them gets a new, lower score so that the series has a single
  // winner.
  const int z = SharedRandom::Range(0, limit);
  return r > 0.5f ? std::pair{limit, z} : std::pair{z, limit};
}

}  // namespace

// The rink draw has its own generator, seeded from the clock; the computer series use SharedRandom
// instead.
TournamentMode::TournamentMode(GameManager* manager)
    : GameMode(manager),
      PlayoffRandom(static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^ 0x9E3779B9u) {}

int TournamentMode::SeriesLimit() {
  AppSettings* s = AppSettings::GetSettings();
  const int limit = s ? s->PlayoffSeriesLimit : 2;
  // A limit of 0 would make Winner name the first team of every recorded pairing, since any score
  // reaches it.
  if (limit >= 1) return limit;
  engine::Log("PlayoffSeriesLimit " + std::to_string(limit) + " is below 1: series are won at 1");
  return 1;
}

std::vector<Command> TournamentMode::Field(Command savedCommand, Command& userCommand) {
  userCommand = savedCommand;
  // A legend team keeps its own identity and meets the old national teams instead of today's
  // nations.
  if (Contains(CommandManager::LEGEND_COMMANDS, savedCommand))
    return {CommandManager::OLD_NATIONAL_COMMANDS.begin(), CommandManager::OLD_NATIONAL_COMMANDS.end()};
  std::vector<Command> field = Nations();
  // Random, a club or a stored number no team has any more: a nation drawn for the user.
  if (savedCommand == Command::Random || !Contains(field, savedCommand)) {
    // An enum value without a name is written as its number, which tells an unknown stored team
    // from a club or Random; only the unknown one is logged.
    if (engine::EnumName(savedCommand) == std::to_string(static_cast<int32_t>(savedCommand)))
      engine::Log("Saved team " + engine::EnumName(savedCommand) + " is unknown: the tournament draws a nation");
    userCommand = ArrayExtension::GetRandomValue(field);
  }
  return field;
}

void TournamentMode::NewBracket(Command savedCommand) {
  PlayoffState = rr::PlayoffState::State_1_4;
  PlayoffArCommandPairs.clear();
  PlayoffArResults.clear();
  PlayoffCurrentResult = {0, 0};
  // One draw for the whole tournament: its rounds bring new rinks while unplayed ones fit.
  if (manager) manager->StageDraw().NewSeries();
  trophy = nullptr;
  hidePlay = false;
  // Field also sets PlayoffPlayerCommand, so the user's team is settled before the shuffle decides
  // its pairing.
  std::vector<Command> field = Field(savedCommand, PlayoffPlayerCommand);
  ArrayExtension::Shuffle(field);
  // Neighbours in the shuffled field meet: eight teams give pairings 0 to 3.
  for (size_t i = 0; i + 1 < field.size(); i += 2) PlayoffArCommandPairs.emplace_back(field[i], field[i + 1]);
}

void TournamentMode::EnterPlayoffs() {
  if (PlayoffState == rr::PlayoffState::Start) {
    if (manager) manager->SetGameType(GameType::Tournament);
    NewBracket(CommandManager::GetPlayerCommand());
    return;
  }
  CloseRound();
}

// PlayoffNextStage has to run while PlayoffCurrentResult still holds the user's score; the reset
// to 0:0 afterwards starts the next series and keeps a second visit to the screen from closing a
// round again.
void TournamentMode::CloseRound() {
  // No stage of the series has ended: the same series goes on.
  if (PlayoffCurrentResult == std::pair<int32_t, int32_t>{0, 0}) return;
  const int limit = SeriesLimit();
  switch (PlayoffState) {
    case rr::PlayoffState::State_1_4:
    case rr::PlayoffState::State_1_2: {
      const bool semiFinals = PlayoffState == rr::PlayoffState::State_1_2;
      PlayoffNextStage(true);
      // The third-place pairing follows the final; a bracket cut short gets none.
      const size_t n = PlayoffArCommandPairs.size();
      // After the semi-finals there are six results and seven pairings, the last being the final,
      // so the losers of 4 and 5 become pairing 7.
      if (semiFinals && n == 7 && PlayoffArResults.size() == 6) PlayoffArCommandPairs.emplace_back(Loser(4), Loser(5));
      // A series left before the limit counts as lost here, even when the user was ahead, which
      // agrees with Winner.
      if (PlayoffCurrentResult.first >= limit) {
        PlayoffState = semiFinals ? rr::PlayoffState::Final : rr::PlayoffState::State_1_2;
      } else if (semiFinals) {
        PlayoffState = rr::PlayoffState::For3thPlace;
      } else {
        PlayoffState = rr::PlayoffState::Start;
        Finish(GameSupport::OBJECT_LOL);
      }
      PlayoffCurrentResult = {0, 0};
      break;
    }
    case rr::PlayoffState::Final:
    case rr::PlayoffState::For3thPlace: {
      const bool final = PlayoffState == rr::PlayoffState::Final;
      PlayoffNextStage(false);
      // The last round compares wins with losses: leaving the final ahead still wins the cup.
      const bool won = PlayoffCurrentResult.first > PlayoffCurrentResult.second;
      // Back in Start, the next EnterPlayoffs draws a new bracket, which also clears the score
      // left standing here.
      PlayoffState = rr::PlayoffState::Start;
      if (final) Finish(won ? GameSupport::OBJECT_CUP : GameSupport::OBJECT_MEDAL_FOR_2_PLACE);
      else Finish(won ? GameSupport::OBJECT_MEDAL_FOR_3_PLACE : GameSupport::OBJECT_LOL);
      break;
    }
    default: break;
  }
}

void TournamentMode::Finish(const char* trophyName) {
  // Only the pointer is kept, so the name must outlive this mode.
  trophy = trophyName;
  hidePlay = true;
}

void TournamentMode::ShowTrophy() const {
  if (!hidePlay) return;
  if (engine::Node* play = GameSupport::Find(GameSupport::OBJECT_PLAY)) play->SetActive(false);
  if (engine::Node* shown = trophy ? GameSupport::Find(trophy) : nullptr) shown->SetActive(true);
}

void TournamentMode::PlayoffNextStage(bool isAddNewPair) {
  const int limit = SeriesLimit();
  // The count is taken before the loop, so pairings added inside it wait for the next round.
  // Closing the quarter-finals handles 0 to 3 and adds 4 and 5.
  const size_t n = PlayoffArCommandPairs.size();
  // Results beyond the pairings (a bracket left inconsistent) are dropped, never read.
  if (PlayoffArResults.size() > n) {
    engine::Log("Playoff results without a pairing dropped: " + std::to_string(PlayoffArResults.size() - n));
    PlayoffArResults.resize(n);
  }
  for (size_t i = PlayoffArResults.size(); i < n; ++i) {
    const auto [a, b] = PlayoffArCommandPairs[i];
    std::pair<int32_t, int32_t> result;
    if (a == PlayoffPlayerCommand) result = PlayoffCurrentResult;
    else if (b == PlayoffPlayerCommand) result = {PlayoffCurrentResult.second, PlayoffCurrentResult.first};
    else result = DrawSeries(limit);
    // The result must be stored before the next pairing is made, because Winner returns Random for
    // a pairing without one.
    PlayoffArResults.push_back(result);
    // Each odd pairing completes a couple whose winners meet next. The last round passes false, or
    // pairing 7 would create a ninth.
    if (i % 2 == 1 && isAddNewPair) PlayoffArCommandPairs.emplace_back(Winner(i - 1), Winner(i));
  }
}

Command TournamentMode::Winner(size_t pairing) const {
  if (pairing >= PlayoffArResults.size() || pairing >= PlayoffArCommandPairs.size()) return Command::Random;
  const auto [a, b] = PlayoffArCommandPairs[pairing];
  const auto [k, v] = PlayoffArResults[pairing];
  const int limit = SeriesLimit();
  if (k >= limit) return a;
  if (v >= limit) return b;
  // Only the user's series can be unfinished: left before its end, it is lost, except in the
  // last round, where the side ahead takes it.
  const bool userFirst = a == PlayoffPlayerCommand;
  // For two computer teams below the limit, more wins decide and a tie goes to the second team.
  if (!userFirst && b != PlayoffPlayerCommand) return k > v ? a : b;
  const int wins = userFirst ? k : v, losses = userFirst ? v : k;
  const bool lastRound = pairing >= 6;
  const bool userWins = lastRound && wins > losses;
  // If the user is the second team and leaves a quarter-final 1:0 ahead, userWins and userFirst
  // are both false, so the first team advances.
  return userWins == userFirst ? a : b;
}

Command TournamentMode::Loser(size_t pairing) const {
  const Command winner = Winner(pairing);
  // Without this check a pairing that has no result could be read past the end of the list.
  if (winner == Command::Random) return winner;
  const auto [a, b] = PlayoffArCommandPairs[pairing];
  return winner == a ? b : a;
}

// Later pairings overwrite earlier ones, so the opponent comes from the user's latest round; the
// stored opponent serves only when the user is in no pairing.
Command TournamentMode::GetPlayoffPlayerOpponent() const {
  Command opponent = CommandManager::GetOpponentCommand();
  for (const auto& [a, b] : PlayoffArCommandPairs) {
    if (a == PlayoffPlayerCommand) opponent = b;
    else if (b == PlayoffPlayerCommand) opponent = a;
  }
  return opponent;
}

void TournamentMode::BeginGame(int) {
  // Every press of the bracket's play button counts.
  manager->CountStage();
  manager->SaveStageCounter();
}

std::vector<engine::Node*> TournamentMode::SetUpStage(AppState) {
  manager->ChallengeSet();
  // The tries of the current round bound the candidates, so PlayoffState must already be up to
  // date.
  std::vector<engine::Node*> candidates = StagesUpTo(GetTryiesCount());
  manager->SetStage(DrawStage(manager->StageDraw(), PlayoffRandom, candidates));
  if (auto* commands = CommandManager::Instance()) commands->SetDataForGame(PlayoffPlayerCommand, GetPlayoffPlayerOpponent());
  manager->ShowScore(PlayoffCurrentResult);
  return candidates;
}

engine::Node* TournamentMode::StageEnded(bool cleared) {
  if (cleared) ++PlayoffCurrentResult.first;
  else ++PlayoffCurrentResult.second;
  manager->ShowScore(PlayoffCurrentResult);
  const int limit = SeriesLimit();
  // Only the side that just scored can have reached the limit: with limit 2, losing at 1:1 gives
  // 1:2 and the final dialog. The bracket itself waits for CloseRound.
  const int scorer = cleared ? PlayoffCurrentResult.first : PlayoffCurrentResult.second;
  engine::Node* dialog = GameSupport::Find(scorer < limit ? GameSupport::OBJECT_SERIES_INTERMEDIATE_DIALOG
                                                          : GameSupport::OBJECT_SERIES_FINAL_DIALOG);
  if (dialog) {
    Localization& texts = Localization::Instance();
    SetDialogMessage(dialog, texts.GetMessage(cleared ? MessageCode::YouWin : MessageCode::YouLose));
    SetChildText(dialog, GameSupport::OBJECT_SCORE, ScoreText(PlayoffCurrentResult));
  }
  return dialog;
}

int TournamentMode::GetTryiesCount() const {
  AppSettings* s = AppSettings::GetSettings();
  if (!s) return 0;
  // The third-place match is as generous as a semi-final; only the final gives the hard count.
  if (PlayoffState == rr::PlayoffState::State_1_2 || PlayoffState == rr::PlayoffState::For3thPlace)
    return s->TryiesNormalCount;
  if (PlayoffState == rr::PlayoffState::Final) return s->TryiesHardCount;
  return s->TryiesEasyCount;
}

const char* TournamentMode::PauseButtons() const { return GameSupport::OBJECT_PAUSE_BUTTONS_TOURNAMENT; }

}  // namespace rr
