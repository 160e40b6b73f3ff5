#pragma once

#include <string>
#include <string_view>

namespace engine {

// Text handled as Unicode code points without ICU (too large for a phone): what the game needs is
// capitals, the white space test and the walk over a UTF-8 string.

// The next code point of `text` from `at` (advanced past it); a broken sequence reads as U+FFFD
// and moves one byte on, so any bytes walk to the end.
char32_t NextCodePoint(std::string_view text, size_t& at);
void AppendUtf8(std::string& out, char32_t c);

// Unicode's White_Space property.
bool IsWhiteSpace(char32_t c);

// Capitals by Unicode's case mapping, the same whatever the player's language (no Turkish dotted I),
// with the letters whose capital is two or three (ß is SS, ﬁ is FI).
void AppendUpper(std::string& out, char32_t c);
std::string ToUpperUtf8(std::string_view text);

}  // namespace engine
