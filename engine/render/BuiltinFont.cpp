#include "engine/render/BuiltinFont.h"

// The font file's bytes go straight into the program's read-only data; RR_BUILTIN_FONT is its
// path (engine/CMakeLists.txt, which also passes the file's digest, so a changed font is built anew
// and never taken from a compiler cache that only saw the path).
#ifndef RR_BUILTIN_FONT
#error "RR_BUILTIN_FONT names the font file to build in"
#endif

// ELF (Linux, Android).
asm(".pushsection .rodata\n"
    ".balign 16\n"
    ".globl rr_builtin_font_begin\n"
    ".hidden rr_builtin_font_begin\n"
    ".globl rr_builtin_font_end\n"
    ".hidden rr_builtin_font_end\n"
    "rr_builtin_font_begin:\n"
    ".incbin \"" RR_BUILTIN_FONT "\"\n"
    "rr_builtin_font_end:\n"
    ".popsection\n");

extern "C" const char rr_builtin_font_begin[];
extern "C" const char rr_builtin_font_end[];

namespace engine {

std::string_view BuiltinFontFace() {
  return {rr_builtin_font_begin, static_cast<size_t>(rr_builtin_font_end - rr_builtin_font_begin)};
}

}  // namespace engine
