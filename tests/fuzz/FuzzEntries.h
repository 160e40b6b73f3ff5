#pragma once
// What each fuzz target does with one input. The libFuzzer drivers under fuzz/ call these, and
// the ordinary test run replays every input that ever failed through them. The only exception
// an input may cause is a ContentError; anything else (a crash, another exception) is a fault.
#include <string_view>

namespace rr::fuzz {

// A language file: parsed and each message processed.
void Localization(std::string_view input);
// A content file, read as a template or record and as a scene, beside the shipped content.
void Content(std::string_view input);
// Remote configuration values laid over the shipped settings records; an input with a line
// "----" is a settings record, then the remote values.
void Settings(std::string_view input);
// A save file opened, read and written.
void Store(std::string_view input);
// An SVG sprite sized, recoloured and rasterised.
void Sprite(std::string_view input);

}  // namespace rr::fuzz
