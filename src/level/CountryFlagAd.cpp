/*
 * Turns the drawn team into its flag's sprite name, or its logo's when that is empty.
 */
#include "level/CountryFlagAd.h"

#include "teams/CommandManager.h"

namespace rr {

std::string CountryFlagAd::SpriteOf(Command command) {
  std::string flag = CommandManager::GetCountryFlag(command);
  return flag.empty() ? CommandManager::GetCommandLogo(command) : flag;
}

}  // namespace rr
