#include "core/SharedRandom.h"

#include <chrono>

namespace rr {

std::mt19937& SharedRandom::Generator() {
  static thread_local std::mt19937 generator(
      static_cast<uint32_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count()));
  return generator;
}

void SharedRandom::Seed(uint32_t seed) { Generator().seed(seed); }

int SharedRandom::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  return std::uniform_int_distribution<int>(minInclusive, maxExclusive - 1)(Generator());
}

float SharedRandom::Value01() {
  // 24 random bits fill a float's mantissa exactly, so 1 can never come out.
  return static_cast<float>(Generator()() >> 8) * (1.0f / 16777216.0f);
}

}  // namespace rr
