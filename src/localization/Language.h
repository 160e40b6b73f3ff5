#pragma once
// The language the game speaks now, as a code such as "en_EN" or "ru_RU".
#include <string>

#include "core/Prefs.h"

namespace rr {

inline std::string CurrentLanguageCode() {
  std::string stored = Prefs::GetString(Prefs::LANGUAGE, "");
  return stored.empty() ? "en_EN" : stored;
}

}  // namespace rr
