#pragma once
// The team catalogue: the fixed team groups, the rules that keep the two sides apart, the user's
// saved choices and the two teams (with kits) of the game about to be played.
#include <array>
#include <string>

#include "core/Singleton.h"
#include "core/Command.h"

namespace rr {

struct CommandData;

class CommandManager : public Singleton<CommandManager> {
  RR_OBJECT(CommandManager, Singleton<CommandManager>)

 public:
  // Random is listed with the nations: it stands for "any nation" wherever groups are compared,
  // and the draw that resolves it skips it.
  static constexpr std::array<Command, 9> NATIONAL_COMMANDS = {
      Command::Russia,   Command::Canada, Command::USA,     Command::Sweden, Command::Finland,
      Command::Slovakia, Command::Czech,  Command::Germany, Command::Random};
  static constexpr std::array<Command, 3> LEGEND_COMMANDS = {Command::USSR_1972, Command::Canada_1972,
                                                              Command::USA_1980};
  // The tournament field of a legend team: the historic teams plus the nations that have no
  // historic counterpart.
  static constexpr std::array<Command, 8> OLD_NATIONAL_COMMANDS = {
      Command::USSR_1972, Command::Canada_1972, Command::USA_1980, Command::Sweden,
      Command::Finland,   Command::Slovakia,    Command::Czech,    Command::Germany};
  static constexpr std::array<Command, 2> DEFAULT_COMMANDS = {Command::Grasshoppers, Command::Bumblebees};

  static constexpr Command DEFAULT_PLAYER_COMMAND = Command::Grasshoppers;
  static constexpr Command DEFAULT_OPPONENT_COMMAND = Command::Bumblebees;

  // Saved choices. Stored numbers come back unchecked; the saved pair may hold Random.
  static Command GetPlayerCommand();
  // Never equal to the saved player team unless both are Random.
  static Command GetOpponentCommand();
  static void SetPlayerCommand(Command command);
  static void SetOpponentCommand(Command command);
  // otherCommand, or a stand-in when it equals mainCommand (a clash of nations gives Random).
  static Command GetAlternativeCommand(Command mainCommand, Command otherCommand);

  // Current teams: from the saved choices or as given, both with a random kit and Random
  // resolved; or as given with the player's kit, taken literally.
  void SetDataForGame();
  void SetDataForGame(Command playerCommand, Command opponentCommand);
  void SetDataForGame(Command playerCommand, Command opponentCommand, FormType formType);
  Command GetCurrentPlayerCommand() const { return PlayerCommand; }
  Command GetCurrentOpponentCommand() const { return OpponentCommand; }

  // Content lookups: the first matching record wins; none (or an empty sprite name) when
  // nothing matches, and the caller keeps what it shows.
  static const CommandData* GetCommandData(Command command, FormType formType);
  const CommandData* GetPlayerCommandData() const;
  const CommandData* GetOpponentCommandData() const;
  static std::string GetCountryFlag(Command command);
  static std::string GetCommandLogo(Command command);

  // Zero until a SetDataForGame form runs: Grasshoppers, Light kit, on both sides.
  FormType PlayerFormType = FormType::Light;
  FormType OpponentFormType = FormType::Light;
  Command PlayerCommand = Command::Grasshoppers;
  Command OpponentCommand = Command::Grasshoppers;

 private:
  void SetAddingData();
};

}  // namespace rr
