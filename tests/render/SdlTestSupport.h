#pragma once
// Shared by the drawing, interface, sound and platform tests: SDL set up for running without a
// screen or a sound card, and a throwaway asset folder to put tiny sprites and sounds in.
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

namespace rr_test {

// Offscreen video, dummy audio, fonts ready. Safe to call from every fixture.
void PrepareSdl();

class TempAssets {
 public:
  TempAssets();
  ~TempAssets();
  const std::filesystem::path& Root() const { return root_; }
  // Sprites/<name>.svg: a filled rectangle covering the whole picture.
  void AddBlock(const std::string& name, int width, int height, const std::string& fill = "#ffffff");
  void AddFile(const std::string& relative, const std::string& content);
  // Sounds/<name>.wav: 16-bit PCM silence of this length.
  void AddWav(const std::string& name, double seconds, int rate = 22050, int channels = 1);

 private:
  std::filesystem::path root_;
};

using Pixel = std::array<uint8_t, 4>;
bool Near(const Pixel& p, int r, int g, int b, int tolerance = 12);

}  // namespace rr_test
