#include "teams/CommandManager.h"

#include <random>

#include "core/Prefs.h"

namespace rr {

Command CommandManager::GetPlayerCommand() {
  return static_cast<Command>(Prefs::GetInt(Prefs::PLAYER_COMMAND, static_cast<int>(Command::Grasshoppers)));
}

Command CommandManager::GetOpponentCommand() {
  auto saved = static_cast<Command>(Prefs::GetInt(Prefs::OPPONENT_COMMAND, static_cast<int>(Command::Grasshoppers)));
  return GetAlternativeCommand(GetPlayerCommand(), saved);
}

void CommandManager::SetPlayerCommand(Command command) { Prefs::SetInt(Prefs::PLAYER_COMMAND, static_cast<int>(command)); }

void CommandManager::SetOpponentCommand(Command command) {
  Prefs::SetInt(Prefs::OPPONENT_COMMAND, static_cast<int>(command));
}

Command CommandManager::GetAlternativeCommand(Command mainCommand, Command otherCommand) {
  // The full set of team rules comes with the team screen; the sides only need to differ here.
  if (mainCommand != otherCommand || mainCommand == Command::Random) return otherCommand;
  return mainCommand == DEFAULT_PLAYER_COMMAND ? DEFAULT_OPPONENT_COMMAND : DEFAULT_PLAYER_COMMAND;
}

void CommandManager::SetDataForGame() {
  PlayerCommand = GetPlayerCommand();
  OpponentCommand = GetOpponentCommand();
  SetAddingData();
}

void CommandManager::SetDataForGame(Command playerCommand, Command opponentCommand) {
  PlayerCommand = playerCommand;
  OpponentCommand = opponentCommand;
  SetAddingData();
}

void CommandManager::SetDataForGame(Command playerCommand, Command opponentCommand, FormType formType) {
  PlayerCommand = playerCommand;
  OpponentCommand = opponentCommand;
  PlayerFormType = formType;
  OpponentFormType = OtherForm(formType);
}

void CommandManager::SetAddingData() {
  static std::mt19937 random{std::random_device{}()};
  PlayerFormType = (random() & 1) ? FormType::Dark : FormType::Light;
  OpponentFormType = OtherForm(PlayerFormType);
}

}  // namespace rr
