#pragma once
// Pixels read back from a render target: RGBA, 8 bits each, rows top to bottom.
#include <array>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace engine {

struct PixelImage {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;

  bool Empty() const { return width <= 0 || height <= 0; }
  std::array<uint8_t, 4> At(int x, int y) const {
    const size_t i = (static_cast<size_t>(y) * width + x) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
  }
  bool SavePng(const std::filesystem::path& path) const;
};

}  // namespace engine
