#pragma once
// Text helpers: identifier names turned into message keys and captions, and random codes.
#include <random>
#include <string>

#include "core/AppTypes.h"
#include "core/Command.h"

namespace rr {

class StringExtension {
 public:
  // "SuperSeries" -> "SUPER SERIES": a space before every capital, trimmed, upper case.
  static std::string ToUpperWithWordSpace(const std::string& str);
  // "AppSettings" -> "APP_SETTINGS": "_" before every capital, leading "_" dropped, upper case.
  static std::string ToUpperWithUnderscoreCharacter(const std::string& str);
  // `length` characters from A-Z and 0-9.
  static std::string RandomString(int length);

  // The scene's name in lower case, as scene files and analytics name it.
  static std::string ToString(Scene scene);
  // The team's full display name.
  static std::string ToString(Command command);
  // The team's three-letter display name.
  static std::string ToStringShort(Command command);

 private:
  // Own sequence for RandomString, default seed, never reseeded.
  static std::mt19937& Random();
};

}  // namespace rr
