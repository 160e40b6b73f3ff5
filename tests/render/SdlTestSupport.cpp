/*
 * Gives render tests an SDL that needs no screen or sound card, and a throwaway folder of
 * generated assets. The folder exists from construction to destruction; sprites and sounds are
 * built in memory as strings, and both go through the one file writer.
 */
#include "render/SdlTestSupport.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <cstdlib>
#include <fstream>
#include <random>

namespace rr_test {

void PrepareSdl() {
  // The final 1 overwrites a value already in the environment. SDL reads both variables when its
  // subsystems start, so this must run first.
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  if (!TTF_WasInit()) TTF_Init();
}

TempAssets::TempAssets() {
  std::random_device rd;
  // Two random numbers keep test processes running side by side out of each other's folders.
  root_ = std::filesystem::temp_directory_path() / ("rr-assets-" + std::to_string(rd()) + std::to_string(rd()));
  std::filesystem::create_directories(root_ / "Sprites");
  std::filesystem::create_directories(root_ / "Sounds");
}

TempAssets::~TempAssets() {
  std::error_code ec;
  // The error_code overload reports failure without throwing, which a destructor must not do.
  std::filesystem::remove_all(root_, ec);
}

void TempAssets::AddFile(const std::string& relative, const std::string& content) {
  std::filesystem::create_directories((root_ / relative).parent_path());
  std::ofstream(root_ / relative, std::ios::binary) << content;
}

void TempAssets::AddBlock(const std::string& name, int width, int height, const std::string& fill) {
  const std::string w = std::to_string(width), h = std::to_string(height);
  AddFile("Sprites/" + name + ".svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + w + "\" height=\"" + h +
                                          "\" viewBox=\"0 0 " + w + " " + h + "\"><rect width=\"" + w +
                                          "\" height=\"" + h + "\" fill=\"" + fill + "\"/></svg>");
}

void TempAssets::AddWav(const std::string& name, double seconds, int rate, int channels) {
  // Adding 0.5 rounds to the nearest frame: 0.0001 s at 22050 Hz is 2.205, so 2 frames.
  const uint32_t frames = static_cast<uint32_t>(seconds * rate + 0.5);
  const uint32_t data = frames * channels * 2;
  std::string out;
  // Low byte first, as WAV requires: put(36, 4) writes 24 00 00 00 in hex.
  auto put = [&](uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  };
  out += "RIFF";
  // The RIFF size leaves out its own 8 bytes: 4 for "WAVE", 24 for the format chunk and 8 for the
  // data header make 36, plus the samples.
  put(36 + data, 4);
  out += "WAVEfmt ";
  put(16, 4);
  put(1, 2);  // PCM
  put(channels, 2);
  put(rate, 4);
  put(rate * channels * 2, 4);
  put(channels * 2, 2);
  put(16, 2);
  out += "data";
  put(data, 4);
  out.append(data, '\0');
  AddFile("Sounds/" + name + ".wav", out);
}

bool Near(const Pixel& p, int r, int g, int b, int tolerance) {
  return std::abs(p[0] - r) <= tolerance && std::abs(p[1] - g) <= tolerance && std::abs(p[2] - b) <= tolerance;
}

}  // namespace rr_test
