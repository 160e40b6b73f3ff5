#pragma once
// The game's shared random generator: one sequence for everything that does not need its own.
// The game runs its logic on one thread; so does every user of this generator.
#include <cstdint>
#include <random>

namespace rr {

class SharedRandom {
 public:
  // Seeded once from the clock on first use.
  static std::mt19937& Generator();
  // Makes the sequence repeatable (tests, replays).
  static void Seed(uint32_t seed);
  // Uniform in [minInclusive, maxExclusive); minInclusive when the range is empty.
  static int Range(int minInclusive, int maxExclusive);
  // Uniform in [0, 1).
  static float Value01();
};

}  // namespace rr
