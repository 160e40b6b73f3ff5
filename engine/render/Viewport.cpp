/*
 * Fits a centred rectangle into the output; an empty output gives an empty one.
 */
#include "engine/render/Viewport.h"

#include <cmath>

namespace engine {

Viewport FitAspect(int outputWidth, int outputHeight, float aspect) {
  if (outputWidth <= 0 || outputHeight <= 0) return {0, 0, 0, 0};
  float w = static_cast<float>(outputWidth), h = static_cast<float>(outputHeight);
  // 1920x1080 at 9:16 is too wide: w = round(607.5) = 608, x = 656.
  if (w / h > aspect) w = std::round(h * aspect);
  else h = std::round(w / aspect);
  return {std::floor((outputWidth - w) * 0.5f), std::floor((outputHeight - h) * 0.5f), w, h};
}

}  // namespace engine
