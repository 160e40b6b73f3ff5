#pragma once
// Rounding to steps and directions from angles, in 32-bit floats as the game's rules use.
#include "engine/core/Math.h"

namespace rr {

class MathExtension {
 public:
  // The nearest multiple of `fraction`; a value exactly halfway goes to the even multiple.
  static float RoundToFraction(float value, float fraction);
  static engine::Vec2 RoundToFraction(engine::Vec2 value, float fraction);
  static float ToFraction(float value, float fraction);
  // The multiple of `fraction` at or above (isCeil) or at or below the value.
  static float ToFraction(float value, bool isCeil, float fraction);
  // Unit vector at `angle` degrees from the x axis, in the view plane.
  static engine::Vec3 GetVectorFromAngle(int angle);
};

}  // namespace rr
