#pragma once
// Proves stages can be won: plays every aim a person can make through the game itself (the
// stage's template, its rules, the physics), headless, in every mirroring the stage can get and
// in the arrangements its random pieces draw, one simulation per thread, each in a world of its
// own. It finds the aims that score on the first try, the fewest tries that win and the share of
// aims that score (how hard the stage is), and can write a stage's demo from what it found.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

#include "gameplay/stage/Game.h"

namespace rr {

// A drag of the joystick: its direction in degrees (the puck goes the other way) and length 0..1.
// With a stick that sweeps the aim by itself, only the moment counts: `delay` is how long after
// the usual release the player lets go, and the direction is where the sweep then stood.
struct Aim {
  float degrees = 0;
  float strength = 1;
  float delay = 0;  // seconds after the usual release
  bool operator==(const Aim&) const = default;
};

struct SolverOptions {
  std::filesystem::path assetDir;  // the game's content unless given
  bool coarse = false;             // a few directions and strengths: quick, for CI
  int threads = 0;                 // 0: every core
  int maxTries = 3;                // the deepest series of tries searched
  int arrangementDraws = 0;        // seeds drawn for a stage with random pieces; 0: by the grid
  double shotLimitSeconds = 30;    // game time a shot may run before it counts as never stopping
  std::vector<Aim> aims;           // first-try aims to play; empty: the grid for the stage's puck
  // Only whether each case can be won: the stage's demo, mirrored for the case, is tried first,
  // and the grid only where it does not score (no difficulty then).
  bool prove = false;
  std::vector<GameMovementStatus> mirrorings;  // the mirrorings to play; empty: all four
};

// One way of scoring: the pieces the winning shots touch on the way in, in order.
struct WinKind {
  std::string route;       // e.g. "Boards/Board Left, Wall"; empty: straight in
  size_t aims = 0;         // first-try winners that take it
  Aim centre;              // the middle of its widest run of winners
  // Of the aims a person makes when meaning `centre` (a few degrees and a few percent of power
  // off, or a moment off on a sweeping stick), the share that still score.
  double forgiveness = 0;
};

// One stage in one mirroring and one arrangement of its random pieces.
struct SolveCase {
  GameMovementStatus mirroring = GameMovementStatus::HorNoVerNo;
  uint32_t seed = 1;  // the draw of the random pieces
  int arrangement = 0;
};

struct CaseReport {
  SolveCase where;
  std::vector<Aim> firstTry;   // aims that score with the first shot
  size_t aimsTried = 0;        // first-try aims played
  int fewestTries = 0;         // 0: no winning series found
  std::vector<Aim> bestSeries; // one series of that length
  size_t neverStopped = 0;     // shots cut at the time limit
  bool byDemo = false;         // proven by the stage's own demo, mirrored
  std::vector<WinKind> kinds;  // the ways the first-try winners score, the most taken first
  // Some first-try winner's path preview, drawn as the player aims it on the first try, already
  // reaches the goal line: the stage is won by copying the preview.
  bool previewShows = false;
  double Share() const { return aimsTried ? double(firstTry.size()) / double(aimsTried) : 0; }
  double Forgiveness() const;  // the most forgiving kind's; 0 without a first-try winner
};

struct StageReport {
  size_t position = 0;
  std::string name;
  std::string newestKind;  // the latest kind of obstacle it has, in the order they are introduced
  float sectorSize = 1;
  bool sweptAim = false;  // the puck's stick sweeps the aim: the aims are release moments
  size_t arrangements = 1;
  size_t arrangementDraws = 1;
  std::vector<CaseReport> cases;
  size_t shots = 0;
  std::vector<Aim> demo;  // the demo's shots, one a try, as the stage has them
  bool Solvable() const;
  int FewestTries() const;  // the most any case needs; 0 when one cannot be won
  double Difficulty() const;  // mean share of first-try aims that score
  // Over the measured cases (not those proven by the demo): the mean forgiveness, whether any
  // case's preview shows a winner whole, and the fewest kinds of winning shot a case has.
  double Forgiveness() const;
  bool PreviewShows() const;
  size_t WinKinds() const;
  // The last try that should still earn three stars: the fewest tries that win, and one more
  // where the winning aims are narrow (the best kind forgives fewer than half of a person's
  // slips), so that three stars reward finding the shot, not hitting a hair's breadth on the first
  // go. 0 when a case cannot be won.
  int ThreeStarTryies() const;
};

// The aims a person can make with a puck of this sector size (1: free aim).
std::vector<Aim> AimsFor(float sectorSize, bool coarse);
// The release moments a person can pick on a stick that sweeps the aim by itself.
std::vector<Aim> MomentsFor(bool coarse);
// The aims a person makes when meaning `aim`: a few degrees either side and a few percent more
// or less power (snapped to the sector with sector aim; a few hundredths of a second off with a
// sweeping stick). `aim` is among them.
std::vector<Aim> NeighboursOf(Aim aim, float sectorSize, bool sweptAim);
// The same drag in a mirrored stage.
Aim Mirrored(Aim aim, GameMovementStatus mirroring);
// Kinds of obstacle in the order stages introduce them; a stage's newest is the latest it has.
const std::vector<std::string>& ObstacleKinds();
std::string NewestKind(const engine::Node& stageTemplate);

// Solves the stages at these positions of the stage list (all when empty).
std::vector<StageReport> SolveStages(const std::vector<size_t>& positions, const SolverOptions& options);

// Where the curve goes the wrong way: the list positions (from 0) of stages with a larger share of
// winning aims than the stage before them, other than the first stage of each newest kind.
std::vector<size_t> CurveRises(const std::vector<StageReport>& reports);

// Where the list lets a player copy the preview: the positions (from 0) of the stages from the
// third on whose preview shows a winner whole from the first aim.
std::vector<size_t> ShownWhole(const std::vector<StageReport>& reports);

// Prints a report; 0 when every stage can be won, 1 naming those that cannot.
int PrintReports(std::ostream& out, const std::vector<StageReport>& reports);

// Writes the demo timelines of a stage (unmirrored, first arrangement) from its best series and
// checks the demo then scores; the stage's "Timelines" node must have a child per try. Names what
// it wrote, or why it could not, on `out`. True when the written demo scores.
bool WriteDemo(std::ostream& out, const StageReport& report, const SolverOptions& options);

// One bar per stage, its height the share of winning aims, coloured by its newest kind; under it
// a second bar, the forgiveness, with a mark where the preview shows a winner whole, and a dot
// per kind of winning shot.
bool WritePlot(const std::filesystem::path& file, const std::vector<StageReport>& reports);

// `ricochet-rink solve-stage N|--all [--coarse] [--threads N] [--write-demo] [--plot FILE.png]`.
int RunSolveStage(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace rr
