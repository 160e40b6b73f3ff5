#pragma once
// Colours as designers write them: 0-255 channels or HTML hex.
#include <string>

#include "engine/core/Math.h"

namespace rr {

class ColorExtension {
 public:
  // Channels 0-255, alpha 0-1.
  static engine::Color Color(int r, int g, int b, float a = 1.f);
  // "#RRGGBB" or "#RRGGBBAA"; anything else gives opaque white.
  static engine::Color Color(const std::string& hex);
};

}  // namespace rr
