#pragma once
// The legendary series: a historic match replayed as an odd number of single shots, a goal for
// the user's team and a miss for the opponent; the side with more goals wins the series.
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "flow/GameMode.h"

namespace rr {

struct LegendaryGame;

// What the information screen of one game says.
struct LegendaryInfo {
  std::string Tournament;  // "OLYMPIC GAMES,1980"
  std::string State;       // the round or game
  std::string Command1, Command2;
  std::string Command1Score, Command2Score;
  std::string Command1Text, Command2Text;  // RepeatSuccess for the historic winner, else ChangeHistory
  bool Command1Celebrates = false, Command2Celebrates = false;
};

class LegendaryMode : public GameMode {
 public:
  explicit LegendaryMode(GameManager* manager);

  void BeginGame(int counter) override;
  std::vector<engine::Node*> SetUpStage(AppState requested) override;
  engine::Node* StageEnded(bool cleared) override;
  int GetTryiesCount() const override { return LGTryiesCount; }
  int GetCurrentTry(int) const override { return LGCurrentTry; }
  // One shot per stage: the series is the tries.
  bool CanTry(int, int) override { return false; }
  CommandType GetWinner(CommandType commandType) const override;
  const char* PauseButtons() const override;
  AppState Lobby() const override { return AppState::GameSelection; }

  // The record at a list position, if it exists and names teams the catalogue has.
  static const LegendaryGame* FindGame(int position);
  // Positions of the records that can be played, in list order; the others are logged once.
  static std::vector<int> PlayableGames();
  static LegendaryInfo Info(const LegendaryGame& game);
  // An odd count from the historic goals, within the settings' bounds.
  static int TryiesCountFor(std::pair<int32_t, int32_t> score, int minimum, int maximum);

  // The information screen of the game at `position`: its teams now, its texts once loaded.
  void ChooseGame(int position);
  void FillInfoScreen() const;
  // GameForCommand1 / GameForCommand2.
  void SetUpSeries(bool playFirstTeam);

  Command LGPlayerCommand = Command::Grasshoppers;
  FormType LGPlayerFormType = FormType::Light;
  Command LGOpponentCommand = Command::Bumblebees;
  std::pair<int32_t, int32_t> LGCurrentResult{0, 0};
  int32_t LGTryiesCount = 0;
  int32_t LGCurrentTry = 0;
  std::mt19937 LGRandom;
};

}  // namespace rr
