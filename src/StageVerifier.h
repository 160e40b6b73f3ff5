#pragma once
// Plays the demo of every stage of the stage list without a screen, to prove each one can be
// solved: one line per stage (position, name, goal or miss, tries used, game seconds). A picture
// a stage names that is not among the sprites fails it too, with a line naming both files.
#include <cstddef>
#include <filesystem>
#include <iosfwd>

namespace rr {

class Application;

// 0 when every demo scores, 1 otherwise. The game's content unless `assetDir` is given; the
// saves go to `dataDir` (kept), else to a temporary folder that is removed however the run
// ends (an interrupt stops between stages; a folder left by a killed run goes at the next one).
int VerifyStages(std::ostream& out, const std::filesystem::path& assetDir = {},
                 const std::filesystem::path& dataDir = {});

struct DemoOutcome {
  bool ended = false;  // cleared or failed within the time limit
  bool goal = false;
  int tries = 0;
  double gameSeconds = 0;  // from the demo's scene load to its outcome
};

// On a booted application: makes the stage at `position` of the stage list the current one, as
// the stage list does, ready for its demo.
void ChooseStage(Application& app, size_t position);
// Plays the demo of the current stage, one fixed step per frame, to its outcome.
DemoOutcome PlayDemo(Application& app);

}  // namespace rr
