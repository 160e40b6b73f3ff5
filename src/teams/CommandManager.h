#pragma once
// The team catalogue: the user's saved choices and the two teams (with kits) of the game about
// to be played.
#include "core/Singleton.h"
#include "teams/Command.h"

namespace rr {

class CommandManager : public Singleton<CommandManager> {
  RR_OBJECT(CommandManager, Singleton<CommandManager>)

 public:
  static constexpr Command DEFAULT_PLAYER_COMMAND = Command::Grasshoppers;
  static constexpr Command DEFAULT_OPPONENT_COMMAND = Command::Bumblebees;

  // Saved choices.
  static Command GetPlayerCommand();
  static Command GetOpponentCommand();
  static void SetPlayerCommand(Command command);
  static void SetOpponentCommand(Command command);
  // The other team when both sides would be the same.
  static Command GetAlternativeCommand(Command mainCommand, Command otherCommand);

  // Current teams: from the saved choices, as given with random kits, or as given with a kit.
  void SetDataForGame();
  void SetDataForGame(Command playerCommand, Command opponentCommand);
  void SetDataForGame(Command playerCommand, Command opponentCommand, FormType formType);
  Command GetCurrentPlayerCommand() const { return PlayerCommand; }
  Command GetCurrentOpponentCommand() const { return OpponentCommand; }

  FormType PlayerFormType = FormType::Light;
  FormType OpponentFormType = FormType::Dark;
  Command PlayerCommand = DEFAULT_PLAYER_COMMAND;
  Command OpponentCommand = DEFAULT_OPPONENT_COMMAND;

 private:
  void SetAddingData();
};

}  // namespace rr
