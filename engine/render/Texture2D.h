#pragma once
// Pixels made or read at run time: RGBA, 8 bits a channel, rows top to bottom. Writes go to
// the editable copy; Apply() hands them to drawing (its version changes, so anything drawn from
// the texture is made again). Reads see the editable copy, as code that builds a picture expects.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

using Rgba32 = std::array<uint8_t, 4>;

enum class TextureFilter { Point, Bilinear };

// Float colour to 8-bit channels, clamped and rounded.
Rgba32 ToRgba32(const Color& c);
Color FromRgba32(const Rgba32& p);

class Texture2D {
 public:
  // Every pixel starts fully transparent black.
  Texture2D(int width, int height, TextureFilter filter = TextureFilter::Bilinear);
  // A copy would share the id that drawing caches go by.
  Texture2D(const Texture2D&) = delete;
  Texture2D& operator=(const Texture2D&) = delete;

  int Width() const { return width_; }
  int Height() const { return height_; }
  TextureFilter Filter() const { return filter_; }
  void SetFilter(TextureFilter filter) { filter_ = filter; }

  // Coordinates outside the texture are clamped to its edge.
  Rgba32 GetPixel32(int x, int y) const;
  Color GetPixel(int x, int y) const { return FromRgba32(GetPixel32(x, y)); }
  // Writes outside the texture are ignored.
  void SetPixel32(int x, int y, Rgba32 p);
  void SetPixel(int x, int y, const Color& c) { SetPixel32(x, y, ToRgba32(c)); }
  void Fill(const Color& c);

  // The pixels drawing sees become the ones written so far.
  void Apply();
  // What drawing sees: RGBA rows as of the last Apply (all transparent before the first).
  const std::vector<uint8_t>& AppliedPixels() const { return applied_; }
  Rgba32 AppliedPixel32(int x, int y) const;

  // Unique per texture for the life of the process, never reused: a cache key that cannot
  // mistake a new texture at a freed address for the old one.
  uint64_t Id() const { return id_; }
  // Goes up with every Apply.
  uint32_t Version() const { return version_; }

 private:
  int width_, height_;
  TextureFilter filter_;
  std::vector<uint8_t> pixels_, applied_;
  uint64_t id_;
  uint32_t version_ = 0;
};

}  // namespace engine
