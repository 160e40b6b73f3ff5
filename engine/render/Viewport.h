#pragma once
// A rectangle of the output in pixels, y down. The canvases draw into the largest 9:16 one that
// fits, centred (FitAspect); the camera sees the whole output.
#include "engine/core/Math.h"

namespace engine {

constexpr float kPortraitAspect = 9.f / 16.f;  // width / height
constexpr int kCanvasWidth = 1080;
constexpr int kCanvasHeight = 1920;

struct Viewport {
  float x = 0, y = 0, w = kCanvasWidth, h = kCanvasHeight;
  constexpr bool Contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x < x + w && p.y < y + h; }
  constexpr Vec2 Center() const { return {x + w * 0.5f, y + h * 0.5f}; }
  constexpr bool operator==(const Viewport&) const = default;
};

// Whole pixels, so the interface lands on whole pixels.
Viewport FitAspect(int outputWidth, int outputHeight, float aspect = kPortraitAspect);

}  // namespace engine
