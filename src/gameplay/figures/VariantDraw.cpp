/*
 * Collects the accepted integers first and then makes a single shared random draw, so an empty
 * range or a refusal of every value returns none without using up a random number.
 */
#include "gameplay/figures/VariantDraw.h"

#include <vector>

#include "core/SharedRandom.h"

namespace rr {

std::optional<int> DrawVariant(int first, int last, const std::function<bool(int)>& admissible) {
  std::vector<int> candidates;
  for (int v = first; v <= last; ++v)
    if (admissible(v)) candidates.push_back(v);
  if (candidates.empty()) return std::nullopt;
  return candidates[static_cast<size_t>(SharedRandom::Range(0, static_cast<int>(candidates.size())))];
}

}  // namespace rr
