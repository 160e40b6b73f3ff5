#include "flow/SeriesDraw.h"

namespace rr {

int SeriesDraw::Draw(std::mt19937& random, const std::vector<std::string>& names) {
  if (names.size() < 2) return 0;
  auto allowed = [&](bool skipUsed) {
    std::vector<int> out;
    for (int p = 1; p < static_cast<int>(names.size()); ++p) {
      if (hasLast && names[p] == last) continue;
      if (skipUsed && used.count(names[p])) continue;
      out.push_back(p);
    }
    return out;
  };
  std::vector<int> pool = allowed(true);
  if (pool.empty()) {
    // Every fitting template has come up in this series: a new round of them begins.
    used.clear();
    pool = allowed(false);
  }
  // Only the template drawn last fits: it comes again rather than none.
  if (pool.empty()) pool.push_back(1);
  const int p = pool[std::uniform_int_distribution<size_t>(0, pool.size() - 1)(random)];
  used.insert(names[p]);
  last = names[p];
  hasLast = true;
  return p;
}

}  // namespace rr
