/*
 * Reads and writes UTF-8 one code point at a time, leaving decoding, encoding and one-to-one case
 * mapping to utf8proc. ToUpperUtf8 joins the pieces: NextCodePoint reads and advances the
 * position, AppendUpper adds the capital to the output. Position and output belong to the caller,
 * so calls share no state.
 */
#include "engine/core/Utf8.h"

#include <utf8proc.h>

namespace engine {

char32_t NextCodePoint(std::string_view text, size_t& at) {
  utf8proc_int32_t c = 0;
  const utf8proc_ssize_t n = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data() + at),
                                              static_cast<utf8proc_ssize_t>(text.size() - at), &c);
  // An error is negative and an empty rest is 0; stepping one byte for both keeps a walking loop
  // from standing still.
  if (n <= 0) {
    ++at;
    return U'\uFFFD';
  }
  at += static_cast<size_t>(n);
  return static_cast<char32_t>(c);
}

void AppendUtf8(std::string& out, char32_t c) {
  utf8proc_uint8_t bytes[4];
  // A value above U+10FFFF encodes to 0 bytes, so nothing is appended.
  const utf8proc_ssize_t n = utf8proc_encode_char(static_cast<utf8proc_int32_t>(c), bytes);
  out.append(reinterpret_cast<const char*>(bytes), static_cast<size_t>(n));
}

bool IsWhiteSpace(char32_t c) {
  switch (c) {
    case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x20: case 0x85: case 0xA0:
    case 0x1680: case 0x2028: case 0x2029: case 0x202F: case 0x205F: case 0x3000:
      return true;
    default:
      return c >= 0x2000 && c <= 0x200A;
  }
}

void AppendUpper(std::string& out, char32_t c) {
  // Unicode's unconditional special casings that Latin text meets; utf8proc maps one to one.
  switch (c) {
    case U'\u00DF': out += "SS"; return;
    case U'\u0149': out += "\u02BCN"; return;
    case U'\uFB00': out += "FF"; return;
    case U'\uFB01': out += "FI"; return;
    case U'\uFB02': out += "FL"; return;
    case U'\uFB03': out += "FFI"; return;
    case U'\uFB04': out += "FFL"; return;
    case U'\uFB05': case U'\uFB06': out += "ST"; return;
    default: AppendUtf8(out, static_cast<char32_t>(utf8proc_toupper(static_cast<utf8proc_int32_t>(c))));
  }
}

std::string ToUpperUtf8(std::string_view text) {
  std::string out;
  // Only a first guess: U+0149 takes two bytes and its capital three, so the string may still
  // grow.
  out.reserve(text.size());
  for (size_t at = 0; at < text.size();) AppendUpper(out, NextCodePoint(text, at));
  return out;
}

}  // namespace engine
