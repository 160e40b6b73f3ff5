/*
 * Builds captions and lookup keys from identifiers and enum names, and draws random strings. Team
 * captions run from the enum name through an ASCII upper-case key to GetMessage, which hands back
 * the key itself when it has no translation. Keys are cased by ASCII rules only, while
 * ToUpperWithWordSpace produces display text and uses the Unicode path.
 */
#include "core/StringExtension.h"

#include "core/MessageSource.h"
#include "engine/core/Utf8.h"

namespace rr {
namespace {

bool IsCapital(char c) { return c >= 'A' && c <= 'Z'; }

std::string AsciiUpper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// Captions may carry letters outside ASCII; the root locale keeps the result independent of the
// player's language (no dotted capital I for Turkish players).
std::string UnicodeUpper(const std::string& s) { return engine::ToUpperUtf8(s); }

// Each capital gets its own mark, the first one and those in a row included: "WinDialog" becomes "
// Win Dialog", "USA" becomes " U S A". Callers strip the leading mark.
std::string InsertBeforeCapitals(const std::string& s, char mark) {
  std::string out;
  out.reserve(s.size() * 2);
  for (char c : s) {
    if (IsCapital(c)) out += mark;
    out += c;
  }
  return out;
}

std::string Trim(const std::string& s) {
  const char* space = " \t\n\v\f\r";
  size_t first = s.find_first_not_of(space);
  if (first == std::string::npos) return {};
  size_t last = s.find_last_not_of(space);
  return s.substr(first, last - first + 1);
}

}  // namespace

std::mt19937& StringExtension::Random() {
  // Default-seeded, so each thread draws the same sequence in every run until a caller reseeds it.
  static thread_local std::mt19937 random;
  return random;
}

std::string StringExtension::ToUpperWithWordSpace(const std::string& str) {
  return UnicodeUpper(Trim(InsertBeforeCapitals(str, ' ')));
}

std::string StringExtension::ToUpperWithUnderscoreCharacter(const std::string& str) {
  std::string marked = InsertBeforeCapitals(str, '_');
  // Drops all leading underscores, also those already in the input: "WinDialog" goes through
  // "_Win_Dialog" to "WIN_DIALOG".
  size_t first = marked.find_first_not_of('_');
  return first == std::string::npos ? std::string{} : AsciiUpper(marked.substr(first));
}

std::string StringExtension::RandomString(int length) {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  // The bounds are inclusive and sizeof counts the terminating zero: 37 - 2 = 35, the index of
  // '9'.
  std::uniform_int_distribution<int> pick(0, static_cast<int>(sizeof(kAlphabet)) - 2);
  std::string out;
  for (int i = 0; i < length; ++i) out += kAlphabet[pick(Random())];
  return out;
}

std::string StringExtension::ToString(Scene scene) { return Lower(engine::EnumName(scene)); }

std::string StringExtension::ToString(Command command) {
  // The legendary teams share their captions with the modern ones.
  std::string key;
  switch (command) {
    case Command::USSR_1972: key = "USSR"; break;
    case Command::Canada_1972: key = "Canada"; break;
    case Command::USA_1980: key = "USA"; break;
    default: key = engine::EnumName(command); break;
  }
  return GetMessage(AsciiUpper(key));
}

std::string StringExtension::ToStringShort(Command command) {
  std::string key;
  switch (command) {
    case Command::USSR_1972: key = "USSR"; break;
    case Command::Slovakia: key = "SVK"; break;  // "SLO" would read as Slovenia
    // Three letters already merge Canada_1972 with Canada as "CAN"; USSR_1972 needs its own case
    // because it would be cut to "USS".
    default: key = engine::EnumName(command).substr(0, 3); break;
  }
  return GetMessage(AsciiUpper(key));
}

}  // namespace rr
