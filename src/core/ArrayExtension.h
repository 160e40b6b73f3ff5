#pragma once
// Random picks from lists and shuffles.
//
// GetRandomValue keeps one generator per list content, so every list of the same elements in
// the same order walks one shared sequence wherever it is built; the generators live for the
// whole run. The content is identified by a 32-bit hash of the elements' text forms
// concatenated in order.
#include <array>
#include <charconv>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/SharedRandom.h"
#include "engine/core/Enum.h"
#include "engine/core/Object.h"

namespace rr {

namespace array_detail {

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<engine::Ref<T>> : std::true_type {};

// The element's contribution to the content key.
template <class T>
std::string TextOf(const T& value) {
  if constexpr (engine::NamedEnum<T>) {
    return engine::EnumName(value);
  } else if constexpr (std::is_enum_v<T>) {
    return std::to_string(static_cast<std::underlying_type_t<T>>(value));
  } else if constexpr (IsRef<T>::value) {
    return value ? value->Name() : std::string{};
  } else if constexpr (std::is_pointer_v<T> && std::is_base_of_v<engine::Object, std::remove_cv_t<std::remove_pointer_t<T>>>) {
    return value ? value->Name() : std::string{};
  } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
    return std::string(std::string_view(value));
  } else if constexpr (std::is_same_v<T, bool>) {
    return value ? "True" : "False";
  } else if constexpr (std::is_arithmetic_v<T>) {
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
  } else {
    static_assert(!sizeof(T), "GetRandomValue: no text form for this element type");
  }
}

// FNV-1a, 32 bits.
inline uint32_t Hash(std::string_view text) {
  uint32_t h = 2166136261u;
  for (unsigned char c : text) {
    h ^= c;
    h *= 16777619u;
  }
  return h;
}

}  // namespace array_detail

class ArrayExtension {
 public:
  // A uniformly drawn element; T{} for an empty list (which touches no generator).
  template <class T>
  static T GetRandomValue(const std::vector<T>& values) {
    return Pick(values.data(), values.size());
  }
  template <class T, size_t N>
  static T GetRandomValue(const std::array<T, N>& values) {
    return Pick(values.data(), N);
  }
  template <class T, size_t N>
  static T GetRandomValue(const T (&values)[N]) {
    return Pick(values, N);
  }

  // Fisher-Yates with the shared generator.
  template <class T>
  static void Shuffle(std::vector<T>& values) {
    for (size_t n = values.size(); n > 1; --n) {
      size_t k = static_cast<size_t>(SharedRandom::Range(0, static_cast<int>(n)));
      using std::swap;
      swap(values[n - 1], values[k]);
    }
  }

  // Starts every list's generator over, seeded from `seed` (0: the run's seed), so a tool that
  // replays a stage gets the same draws whatever ran before on its thread.
  static void Reseed(uint32_t seed) {
    arRandoms.clear();
    baseSeed = seed;
  }

  // For tests: how many list contents have a generator so far.
  static size_t GeneratorCountForTests() { return arRandoms.size(); }

 private:
  template <class T>
  static T Pick(const T* values, size_t count) {
    if (count == 0) return T{};
    std::string text;
    for (size_t i = 0; i < count; ++i) text += array_detail::TextOf(values[i]);
    const uint32_t hash = array_detail::Hash(text);
    auto [it, isNew] = arRandoms.try_emplace(hash);
    // A new list's generator starts from the run's seed, so draws differ from one run of the
    // game to the next (a tool that replays a stage reseeds for repeatable draws).
    if (isNew) it->second.seed(baseSeed ? baseSeed * 2654435761u ^ hash : RunSeed());
    std::mt19937& generator = it->second;
    return values[std::uniform_int_distribution<size_t>(0, count - 1)(generator)];
  }

  // Taken from the clock once per run; every list without a Reseed starts from it.
  static uint32_t RunSeed() {
    static const uint32_t seed =
        static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count() ^
                              std::chrono::system_clock::now().time_since_epoch().count());
    return seed;
  }

  static inline thread_local std::unordered_map<uint32_t, std::mt19937> arRandoms;
  static inline thread_local uint32_t baseSeed = 0;
};

}  // namespace rr
