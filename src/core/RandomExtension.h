#pragma once
// Random members of named enumerations.
#include <random>

#include "engine/core/Enum.h"

namespace rr {

class RandomExtension {
 public:
  // A uniformly drawn declared value of E; E{} if E declares none.
  template <engine::NamedEnum E>
  static E GetRandom() {
    const std::vector<E> values = engine::EnumValues<E>();
    if (values.empty()) return E{};
    return values[std::uniform_int_distribution<size_t>(0, values.size() - 1)(random)];
  }

 private:
  // Own sequence, default seed, never reseeded.
  static inline thread_local std::mt19937 random;
};

}  // namespace rr
