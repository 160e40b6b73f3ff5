#pragma once
// Enumerations with names: stored values, names for message keys and content files.
#include <cstdint>
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

class EnumTable {
 public:
  // Parses "A = 0, B = 10, C" as the enumerator list is written in the source.
  explicit EnumTable(std::string_view declaration);
  const std::vector<std::pair<std::string, int32_t>>& Entries() const { return entries_; }
  const std::string* NameOf(int32_t value) const;
  std::optional<int32_t> ValueOf(std::string_view name) const;

 private:
  std::vector<std::pair<std::string, int32_t>> entries_;
};

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires(E e) { { EnumTableOf(e) } -> std::same_as<const EnumTable&>; };

template <NamedEnum E>
const EnumTable& TableOf() { return EnumTableOf(E{}); }

// The member's name, or its number when the value is not declared.
template <NamedEnum E>
std::string EnumName(E value) {
  const std::string* name = TableOf<E>().NameOf(static_cast<int32_t>(value));
  return name ? *name : std::to_string(static_cast<int32_t>(value));
}

template <NamedEnum E>
std::optional<E> ParseEnum(std::string_view name) {
  auto v = TableOf<E>().ValueOf(name);
  if (!v) return std::nullopt;
  return static_cast<E>(*v);
}

// Declared values in ascending order of value.
template <NamedEnum E>
std::vector<E> EnumValues() {
  std::vector<std::pair<int32_t, E>> sorted;
  for (auto& [name, v] : TableOf<E>().Entries()) sorted.emplace_back(v, static_cast<E>(v));
  std::sort(sorted.begin(), sorted.end(), [](auto& a, auto& b) { return a.first < b.first; });
  std::vector<E> out;
  for (auto& p : sorted) out.push_back(p.second);
  return out;
}

}  // namespace engine

// Declares `enum class Name : int32_t { ... }` together with its name table.
#define RR_ENUM(Name, ...)                                                 \
  enum class Name : int32_t { __VA_ARGS__ };                               \
  inline const ::engine::EnumTable& EnumTableOf(Name) {                    \
    static const ::engine::EnumTable table(#__VA_ARGS__);                  \
    return table;                                                          \
  }
