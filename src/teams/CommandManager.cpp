/*
 * Keeps the user's saved team choices in Prefs and works out the two teams and kits for the next
 * game. The static getters read the saved pair and settle a clash on the way out, while the
 * SetDataForGame forms fill the public current-team fields. Two of those forms finish in
 * SetAddingData, which draws the kits and replaces Random by a real nation. The lookups then
 * search the DataLists records for the art of a team.
 */
#include "teams/CommandManager.h"

#include "config/DataLists.h"
#include "core/ArrayExtension.h"
#include "core/Prefs.h"
#include "core/RandomExtension.h"

namespace rr {

Command CommandManager::GetPlayerCommand() {
  return static_cast<Command>(Prefs::GetInt(Prefs::PLAYER_COMMAND, static_cast<int>(Command::Grasshoppers)));
}

Command CommandManager::GetOpponentCommand() {
  // The absent default clashes with the absent player default on purpose: the clash rule turns
  // an empty store into Grasshoppers against Bumblebees.
  auto saved = static_cast<Command>(Prefs::GetInt(Prefs::OPPONENT_COMMAND, static_cast<int>(Command::Grasshoppers)));
  return GetAlternativeCommand(GetPlayerCommand(), saved);
}

void CommandManager::SetPlayerCommand(Command command) { Prefs::SetInt(Prefs::PLAYER_COMMAND, static_cast<int>(command)); }

// Stored without a clash check, because GetOpponentCommand settles the clash each time it reads. A
// later change of the player's team can thus bring the saved opponent back.
void CommandManager::SetOpponentCommand(Command command) {
  Prefs::SetInt(Prefs::OPPONENT_COMMAND, static_cast<int>(command));
}

Command CommandManager::GetAlternativeCommand(Command mainCommand, Command otherCommand) {
  // Random against Random passes unchanged, since the later draw separates the two sides.
  if (mainCommand == Command::Random || mainCommand != otherCommand) return otherCommand;
  switch (mainCommand) {
    case Command::Grasshoppers: return Command::Bumblebees;
    case Command::Bumblebees: return Command::Grasshoppers;
    case Command::USSR_1972: return Command::Canada_1972;
    case Command::Canada_1972: return Command::USSR_1972;
    // The rule is not symmetric here: USA_1980 gives way to USSR_1972, but USSR_1972 gives way to
    // Canada_1972.
    case Command::USA_1980: return Command::USSR_1972;
    // A nation (or an unknown stored number): the draw at game start picks a different nation.
    default: return Command::Random;
  }
}

void CommandManager::SetDataForGame() {
  PlayerCommand = GetPlayerCommand();
  OpponentCommand = GetOpponentCommand();
  SetAddingData();
}

// Leaves the saved choices alone. Two equal fixed teams stay equal, as only Random is replaced.
void CommandManager::SetDataForGame(Command playerCommand, Command opponentCommand) {
  PlayerCommand = playerCommand;
  OpponentCommand = opponentCommand;
  SetAddingData();
}

// Skips SetAddingData, so a Random passed in stays Random and the lookups then search for it as
// such.
void CommandManager::SetDataForGame(Command playerCommand, Command opponentCommand, FormType formType) {
  PlayerCommand = playerCommand;
  OpponentCommand = opponentCommand;
  PlayerFormType = formType;
  OpponentFormType = OtherForm(formType);
}

void CommandManager::SetAddingData() {
  PlayerFormType = RandomExtension::GetRandom<FormType>();
  OpponentFormType = OtherForm(PlayerFormType);
  // The player is drawn first and without regard to the opponent; only the opponent's draw
  // avoids a clash, and a fixed team is never replaced.
  while (PlayerCommand == Command::Random) PlayerCommand = ArrayExtension::GetRandomValue(NATIONAL_COMMANDS);
  // Relies on the player's team being settled by now. With Canada as the player, a draw of Canada
  // or Random is thrown back, which leaves seven of the nine entries.
  if (OpponentCommand == Command::Random) {
    do {
      OpponentCommand = ArrayExtension::GetRandomValue(NATIONAL_COMMANDS);
    } while (OpponentCommand == Command::Random || OpponentCommand == PlayerCommand);
  }
}

// The result points into the DataLists records, so it must not be kept past a change to that list.
// Callers must handle null, which also comes back when the settings are missing.
const CommandData* CommandManager::GetCommandData(Command command, FormType formType) {
  DataLists* lists = DataLists::GetSettings();
  if (!lists) return nullptr;
  for (const CommandData& data : lists->CommandData)
    if (data.FormType == formType && data.Command == command) return &data;
  return nullptr;
}

const CommandData* CommandManager::GetPlayerCommandData() const { return GetCommandData(PlayerCommand, PlayerFormType); }

const CommandData* CommandManager::GetOpponentCommandData() const {
  return GetCommandData(OpponentCommand, OpponentFormType);
}

std::string CommandManager::GetCountryFlag(Command command) {
  DataLists* lists = DataLists::GetSettings();
  if (!lists) return {};
  for (const FlagData& flag : lists->Flags)
    if (flag.Command == command) return flag.Flag;
  return {};
}

std::string CommandManager::GetCommandLogo(Command command) {
  DataLists* lists = DataLists::GetSettings();
  if (!lists) return {};
  for (const CommandLogo& logo : lists->CommandLogos)
    if (logo.Command == command) return logo.Logo;
  return {};
}

}  // namespace rr
