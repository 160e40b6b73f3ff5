#pragma once
// Plays the demo of every stage of the stage list without a screen, to prove each one can be
// solved: one line per stage (position, name, goal or miss, tries used, game seconds).
#include <iosfwd>

namespace rr {

// 0 when every demo scores, 1 otherwise.
int VerifyStages(std::ostream& out);

}  // namespace rr
