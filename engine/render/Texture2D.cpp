/*
 * Keeps two pixel buffers of equal size: writes and GetPixel32 use one, drawing reads the other,
 * and Apply copies the first over the second. A batch of writes needs just one Apply at the end.
 */
#include "engine/render/Texture2D.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace engine {

namespace {
// Atomic, so textures made on different threads still get different ids.
std::atomic<uint64_t> nextTextureId{1};
// Clamping first keeps the cast in range: 1.7 gives 255, and 0.5 gives 127.5, rounded to 128.
uint8_t Channel(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); }
}  // namespace

Rgba32 ToRgba32(const Color& c) { return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)}; }
Color FromRgba32(const Rgba32& p) { return {p[0] / 255.f, p[1] / 255.f, p[2] / 255.f, p[3] / 255.f}; }

// Sizes are raised to at least 1, so the edge clamps below have a valid pixel.
Texture2D::Texture2D(int width, int height, TextureFilter filter)
    : width_(std::max(1, width)),
      height_(std::max(1, height)),
      filter_(filter),
      pixels_(static_cast<size_t>(width_) * height_ * 4, 0),
      applied_(pixels_),
      id_(nextTextureId++) {}

Rgba32 Texture2D::GetPixel32(int x, int y) const {
  x = std::clamp(x, 0, width_ - 1);
  y = std::clamp(y, 0, height_ - 1);
  const size_t i = (static_cast<size_t>(y) * width_ + x) * 4;
  return {pixels_[i], pixels_[i + 1], pixels_[i + 2], pixels_[i + 3]};
}

Rgba32 Texture2D::AppliedPixel32(int x, int y) const {
  x = std::clamp(x, 0, width_ - 1);
  y = std::clamp(y, 0, height_ - 1);
  const size_t i = (static_cast<size_t>(y) * width_ + x) * 4;
  return {applied_[i], applied_[i + 1], applied_[i + 2], applied_[i + 3]};
}

void Texture2D::SetPixel32(int x, int y, Rgba32 p) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  // At width 4, pixel (1, 2) starts at byte (2 * 4 + 1) * 4 = 36.
  std::copy(p.begin(), p.end(), pixels_.begin() + static_cast<long>((static_cast<size_t>(y) * width_ + x) * 4));
}

void Texture2D::Fill(const Color& c) {
  const Rgba32 p = ToRgba32(c);
  for (size_t i = 0; i < pixels_.size(); i += 4) std::copy(p.begin(), p.end(), pixels_.begin() + static_cast<long>(i));
}

void Texture2D::Apply() {
  applied_ = pixels_;
  ++version_;
}

}  // namespace engine
