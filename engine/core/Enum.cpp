/*
 * Parses the text of an enumerator list into pairs of name and value, kept in declaration order
 * and searched linearly.
 */
#include "engine/core/Enum.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace engine {
namespace {
std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}
}  // namespace

EnumTable::EnumTable(std::string_view declaration) {
  int32_t next = 0;
  while (!declaration.empty()) {
    size_t comma = declaration.find(',');
    std::string_view item = Trim(declaration.substr(0, comma));
    declaration = comma == std::string_view::npos ? std::string_view{} : declaration.substr(comma + 1);
    if (item.empty()) continue;
    size_t eq = item.find('=');
    std::string name(Trim(item.substr(0, eq)));
    int32_t value = next;
    if (eq != std::string_view::npos) {
      std::string number(Trim(item.substr(eq + 1)));
      // Base 0 lets the prefix choose the radix, so 0x10 reads as 16.
      value = static_cast<int32_t>(std::strtol(number.c_str(), nullptr, 0));
    }
    entries_.emplace_back(std::move(name), value);
    // An item without '=' takes the value before it plus one: "A = 0, B = 10, C" gives 0, 10 and
    // 11.
    next = value + 1;
  }
}

// When several names share a value, the one declared first is returned.
const std::string* EnumTable::NameOf(int32_t value) const {
  for (auto& [name, v] : entries_)
    if (v == value) return &name;
  return nullptr;
}

std::optional<int32_t> EnumTable::ValueOf(std::string_view name) const {
  for (auto& [n, v] : entries_)
    if (n == name) return v;
  return std::nullopt;
}

}  // namespace engine
