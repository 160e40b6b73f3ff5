#pragma once
// The tournament: a knock-out bracket of eight teams. Every pairing is a series won by the first
// side to reach the series limit; the user plays theirs stage by stage, the others are drawn when
// a round closes. Pairings 0-3 are the quarter-finals, 4-5 the semi-finals, 6 the final and 7 the
// match for third place; results run parallel to them, the first team's wins first.
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "flow/GameMode.h"
#include "core/PlayoffTypes.h"

namespace rr {

class TournamentMode : public GameMode {
 public:
  explicit TournamentMode(GameManager* manager);

  void BeginGame(int counter) override;
  std::vector<engine::Node*> SetUpStage(AppState requested) override;
  engine::Node* StageEnded(bool cleared) override;
  int GetTryiesCount() const override;
  const char* PauseButtons() const override;
  AppState Lobby() const override { return AppState::Playoffs; }

  // Entering the bracket screen: a new draw when none runs, else the round of the series under
  // way closes (see CloseRound).
  void EnterPlayoffs();
  // The bracket screen is loaded: a finished tournament hides "Play" and shows its trophy.
  void ShowTrophy() const;
  // The running tournament is given up; the bracket stays on show until the next draw.
  void Abandon() { PlayoffState = rr::PlayoffState::Start; }

  // The rules, usable without a running game.
  void NewBracket(Command savedCommand);
  void CloseRound();
  void PlayoffNextStage(bool isAddNewPair);
  Command GetPlayoffPlayerOpponent() const;
  // The winner and the loser of a recorded pairing; Random when it has no result yet.
  Command Winner(size_t pairing) const;
  Command Loser(size_t pairing) const;
  // PlayoffSeriesLimit, at least 1.
  static int SeriesLimit();
  // The field of eight a saved team plays in; the user's own team with Random or a club resolved.
  static std::vector<Command> Field(Command savedCommand, Command& userCommand);

  // What a finished tournament shows: the trophy's registered name (none while it runs).
  const char* Trophy() const { return trophy; }
  bool IsPlayHidden() const { return hidePlay; }

  Command PlayoffPlayerCommand = Command::Grasshoppers;
  std::pair<int32_t, int32_t> PlayoffCurrentResult{0, 0};
  rr::PlayoffState PlayoffState = rr::PlayoffState::Start;
  std::vector<std::pair<Command, Command>> PlayoffArCommandPairs;
  std::vector<std::pair<int32_t, int32_t>> PlayoffArResults;
  std::mt19937 PlayoffRandom;

 private:
  void Finish(const char* trophyName);

  const char* trophy = nullptr;
  bool hidePlay = false;
};

}  // namespace rr
