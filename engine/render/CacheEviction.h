#pragma once
// The picture caches' eviction: what was drawn longest ago goes first, whole frames at a time.
#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace engine {

// From (frame last drawn in, bytes) of every entry that may go: the newest frame whose entries
// must all go (with every older one) to bring `total` within `budget`; -1 when none need to.
inline long long EvictionCutoff(std::vector<std::pair<long long, size_t>> ages, size_t total, size_t budget) {
  std::sort(ages.begin(), ages.end());
  size_t left = total;
  long long cut = -1;
  for (const auto& [used, bytes] : ages) {
    if (left <= budget && used != cut) break;
    left -= bytes;
    cut = used;
  }
  return cut;
}

}  // namespace engine
