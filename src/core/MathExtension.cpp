/*
 * Rounds by dividing by the step, making the quotient whole and multiplying back, so the step must
 * not be zero. The overloads differ only in how the quotient is made whole.
 */
#include "core/MathExtension.h"

#include <cmath>

namespace rr {
namespace {

// Ties to even without depending on the floating-point environment's rounding mode.
float RoundHalfEven(float q) {
  float whole = std::floor(q);
  float rest = q - whole;  // exact for floats
  // fmod keeps the sign, so the test is against 0, not 1: -2.5 has whole -3 and rest 0.5, fmod
  // gives -1, and the result is -2.
  if (rest > 0.5f || (rest == 0.5f && std::fmod(whole, 2.f) != 0.f)) whole += 1.f;
  return whole;
}

}  // namespace

float MathExtension::RoundToFraction(float value, float fraction) {
  float q = value / fraction;
  return RoundHalfEven(q) * fraction;
}

engine::Vec2 MathExtension::RoundToFraction(engine::Vec2 value, float fraction) {
  return {RoundToFraction(value.x, fraction), RoundToFraction(value.y, fraction)};
}

float MathExtension::ToFraction(float value, float fraction) { return RoundToFraction(value, fraction); }

float MathExtension::ToFraction(float value, bool isCeil, float fraction) {
  float q = value / fraction;
  return (isCeil ? std::ceil(q) : std::floor(q)) * fraction;
}

engine::Vec3 MathExtension::GetVectorFromAngle(int angle) {
  float radians = static_cast<float>(angle) * 0.017453292f;
  return {std::cos(radians), std::sin(radians), 0.f};
}

}  // namespace rr
