#pragma once
// A face built into the program (the content's DejaVu Sans), for text whose font is missing from
// the content: Latin and Cyrillic stay readable with every font file gone.
#include <string_view>

namespace engine {

std::string_view BuiltinFontFace();

}  // namespace engine
