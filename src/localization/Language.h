#pragma once
// The language the game speaks now, as a code: "en_EN" or "ru_RU".
#include <string>

namespace rr {

// The message catalogue's current language (creating the catalogue if it does not exist yet).
std::string CurrentLanguageCode();

}  // namespace rr
