#pragma once
// The stages of a series are drawn at random among the fitting templates, the first excepted,
// yet a player should meet new rinks: never the one just played, and none twice in one series
// while a fitting one has not come up yet. Templates are told apart by name.
#include <random>
#include <set>
#include <string>
#include <vector>

namespace rr {

class SeriesDraw {
 public:
  // A new series: every template may come again (the one drawn last still not at once).
  void NewSeries() { used.clear(); }
  // A position from 1 to names.size() - 1, uniform among the allowed ones; with fewer than two
  // names, 0.
  int Draw(std::mt19937& random, const std::vector<std::string>& names);

 private:
  std::set<std::string> used;
  std::string last;
  bool hasLast = false;
};

}  // namespace rr
