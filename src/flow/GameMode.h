#pragma once
// The rules of one game mode: what starting a game, setting up a stage and ending one do in it,
// and how many tries it grants. The controller keeps the navigation and asks the current mode.
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "core/AppTypes.h"
#include "core/Command.h"
#include "flow/SeriesDraw.h"

namespace engine {
class Node;
}

namespace rr {

class GameManager;

class GameMode {
 public:
  explicit GameMode(GameManager* manager) : manager(manager) {}
  virtual ~GameMode() = default;
  GameMode(const GameMode&) = delete;
  GameMode& operator=(const GameMode&) = delete;

  // `Game` was asked for with the position chosen on the list.
  virtual void BeginGame(int counter) = 0;
  // `StageStartNext`, before the next stage starts.
  virtual void NextStage() {}
  // The game scene is loaded: the mode's challenge, teams and score; returns the candidate
  // templates and leaves the chosen position in the controller's stage.
  virtual std::vector<engine::Node*> SetUpStage(AppState requested) = 0;
  // The stage was won or lost: the mode's bookkeeping; returns the dialog to show, if any.
  virtual engine::Node* StageEnded(bool cleared) = 0;

  virtual int GetTryiesCount() const = 0;
  virtual int GetCurrentTry(int currentTry) const { return currentTry; }
  virtual bool CanTry(int currentTry, int tryiesCount) { return currentTry < tryiesCount; }
  virtual CommandType GetWinner(CommandType commandType) const { return commandType; }
  // The registered pause buttons of the mode.
  virtual const char* PauseButtons() const = 0;
  // Where `GameLobby` leads.
  virtual AppState Lobby() const = 0;

 protected:
  // The stage templates whose stage game asks for at most `bound` tries, in list order.
  static std::vector<engine::Node*> StagesUpTo(int bound);
  // A position in `candidates` drawn by `draw` (the first is kept for the stages mode).
  static int DrawStage(SeriesDraw& draw, std::mt19937& random, const std::vector<engine::Node*>& candidates);
  // The texts of a series dialog: its stage-end screen's message line, and the text of a part
  // of it found by name.
  static void SetDialogMessage(engine::Node* dialog, const std::string& text);
  static void SetChildText(engine::Node* parent, const char* child, const std::string& text);
  // "{0}:{1}".
  static std::string ScoreText(std::pair<int32_t, int32_t> score);

  GameManager* manager;  // may be null where only the rules are used
};

}  // namespace rr
