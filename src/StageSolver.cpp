/*
 * Finds out how stages can be won by playing them: shots are released in whole headless games and
 * the goals noted. SolveStages reads the stage templates, crosses random arrangements with
 * mirrorings into cases, and tries demos, single aims and longer series on them as jobs. RunJobs
 * spreads the jobs over threads, each with its own Runner, and returns results in job order, so a
 * loop that reads results must walk exactly as the loop that queued the jobs. The reports then
 * feed PrintReports, WriteDemo and WritePlot, and RunSolveStage is the command that ties these
 * together.
 */
#include "StageSolver.h"

#include <SDL2/SDL_thread.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <ostream>
#include <set>
#include <sstream>
#include <thread>
#include <tuple>

#include "Application.h"
#include "CommandLine.h"
#include "config/AppSettings.h"
#include "config/DataLists.h"
#include "core/ArrayExtension.h"
#include "core/SharedRandom.h"
#include "engine/animation/PlayableDirector.h"
#include "engine/core/Reflection.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Contact.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/PixelImage.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/storage/MemoryKeyValueStore.h"
#include "core/AppTypes.h"
#include "flow/GameManager.h"
#include "gameplay/stage/Attack.h"
#include "gameplay/figures/Player.h"
#include "gameplay/obstacles/GoalLine.h"
#include "gameplay/obstacles/Teleport.h"
#include "gameplay/puck/TrajectoryRenderer.h"
#include "gameplay/stage/StageTypes.h"
#include "StageVerifier.h"

namespace rr {
namespace {

// From a try's start to the release: the joystick is there after half a second, and a demo
// released at this moment (after its timeline's start delay) plays the same shot.
constexpr double kReleaseAfterSeconds = 1.1;
// Seeds drawn for a stage with random pieces (distinct arrangements among them are kept).
constexpr int kDrawsFine = 24;
// Fewer draws make a coarse run quicker, but an arrangement that comes up seldom is more likely to
// be missed.
constexpr int kDrawsCoarse = 6;
// Earlier shots kept as the start of a longer series when no single shot wins.
constexpr size_t kPrefixesFine = 8;
// Each start costs a whole coarse grid of next aims. With free aim that grid has 360 aims, so 4
// starts make 1440 series for one case, and 8 starts make 2880.
constexpr size_t kPrefixesCoarse = 4;

// The unmirrored entry must stay first: arrangements are drawn under kMirrorings[0]. The cases of
// a report follow this order too.
constexpr GameMovementStatus kMirrorings[] = {GameMovementStatus::HorNoVerNo, GameMovementStatus::HorYesVerNo,
                                              GameMovementStatus::HorNoVerYes, GameMovementStatus::HorYesVerYes};

// Goes by the registered type name, so a kind can be asked for without including its class.
bool HasKind(const engine::Node& root, std::string_view typeName) {
  for (const engine::Component* c : root.GetComponentsInChildren<engine::Component>(true))
    if (c->Type().IsNamed(typeName)) return true;
  return false;
}

// A stage with none of these three is taken to look the same on each load, and gets one
// arrangement with seed 1.
bool HasRandomPieces(const engine::Node& stage) {
  return HasKind(stage, "RandomObject") || HasKind(stage, "RandomRotation") || HasKind(stage, "RandomPosition");
}

// The stick the puck makes sweeps the aim by itself (a puck driver).
bool HasSweptStick(const Puck& puck) {
  // Reads the template, before any stage is loaded; Runner::SweptStick puts the same question to
  // the stick that was really made.
  const engine::Node* stick = puck.JoystickTemplate.Get();
  if (!stick) return false;
  for (const engine::Component* c : stick->GetComponentsInChildren<engine::Component>(true))
    if (dynamic_cast<const IPuckDriver*>(c)) return true;
  return false;
}

// Polar to x and y, with degrees counted from +x towards +y: 90 degrees at strength 0.5 gives (0,
// 0.5).
engine::Vec2 DragOf(const Aim& aim) {
  const float r = aim.degrees * engine::kDegToRad;
  return {aim.strength * std::cos(r), aim.strength * std::sin(r)};
}

// One series of shots on one stage, played from the stage's load.
struct Job {
  // Index into the attack stage list, from 0.
  size_t stage = 0;
  SolveCase where;
  std::vector<Aim> series;  // empty: load only, to read the arrangement
  bool preview = false;     // draw the first shot's preview as the player aims it, then shoot
};

struct JobResult {
  // The number of the try that scored, from 1. A job that could not even be loaded also leaves 0
  // here, as a miss does.
  int goalTry = 0;  // 0: no goal
  std::vector<Aim> played;  // the drags released, one a try (a swept stick's where it stood)
  bool neverStopped = false;
  std::string arrangement;  // what the random pieces drew
  std::string route;        // the pieces the last shot touched, in order
  // The first shot's preview crossed a goal line, or showed every touch of the shot on its way
  // in: the rest is a straight run the player sees pointing at the goal.
  bool previewShows = false;
};

// Notes the pieces a shot touches, in order (each run of touches of one piece once): the kind of
// shot. The goal's own posts and net are not part of the way in.
class RouteNotes : public engine::Component {
  RR_OBJECT(RouteNotes, engine::Component)

 public:
  void FixedUpdate() override {
    // Position and step count go together: path[n] is where the puck was at step n + 1 after the
    // notes were attached.
    ++steps;
    path.push_back(GetNode()->Position().XY());
  }
  void OnCollisionEnter(const engine::ContactInfo& c) override { Note(c.otherNode); }
  void OnTriggerEnter(const engine::ContactInfo& c) override {
    // Of the triggers a puck passes, a teleport alone is noted, since that is the one taken here
    // as part of the way the shot went.
    if (c.otherNode && c.otherNode->GetComponentInParent<Teleport>()) Note(c.otherNode);
  }
  // Joins the pieces with commas, as in "Wall 2, Boards/Board Left". An empty text means nothing
  // was touched, which PrintReports shows as "straight in".
  std::string Route() const {
    std::string out;
    for (const std::string& p : pieces) out += (out.empty() ? "" : ", ") + p;
    return out;
  }

 private:
  void Note(const engine::Node* node) {
    if (!node) return;
    // Named from the stage's "Objects": "Wall 2", "Boards/Board Left".
    std::string name = node->Name();
    // Climbs towards "Objects", putting each parent's name in front. If there is no such parent,
    // the climb ends at the root and the name is the full path.
    for (const engine::Node* n = node->Parent(); n && n->Name() != "Objects"; n = n->Parent()) {
      // A parent with a goal line below it means the piece belongs to the goal. Returning here
      // leaves both the route and lastTouch as they were.
      if (n->GetComponentInChildren<GoalLine>(true)) return;
      name = n->Name() + "/" + name;
    }
    // Drops immediate repeats only: touches A, A, B, A are kept as A, B, A, because coming back to
    // a piece is another way in.
    if (pieces.empty() || pieces.back() != name) pieces.push_back(name);
    // Set for a repeated touch as well, since the preview has to cover the last contact whichever
    // piece it was.
    lastTouch = steps;
  }

 public:
  long steps = 0;       // physics steps since it was put on the puck (at the release)
  long lastTouch = -1;  // the step of the latest touch on the way in; -1: none
  std::vector<engine::Vec2> path;  // where the puck was, step by step

 private:
  std::vector<std::string> pieces;
};

// Two segments cross when the ends of each lie on different sides of the other. For (0,0)-(2,0)
// and (1,-1)-(1,1) the products are -2, 2 and 2, -2, so they cross. Segments on one line give four
// zeros and do not count.
bool Crosses(engine::Vec2 a, engine::Vec2 b, engine::Vec2 c, engine::Vec2 d) {
  auto cross = [](engine::Vec2 u, engine::Vec2 v) { return u.x * v.y - u.y * v.x; };
  const float d1 = cross(b - a, c - a), d2 = cross(b - a, d - a), d3 = cross(d - c, a - c), d4 = cross(d - c, b - c);
  return ((d1 > 0) != (d2 > 0)) && ((d3 > 0) != (d4 > 0));
}

// Whether the line as drawn (world points, not across its breaks) crosses a goal line of the stage.
bool LineReachesGoal(const engine::LineRenderer& line, const engine::Node& stage) {
  for (const GoalLine* goal : stage.GetComponentsInChildren<GoalLine>()) {
    const auto* edge = goal->GetComponent<engine::EdgeCollider2D>();
    // A goal line without an edge has no mouth to cross and is passed over.
    if (!edge) continue;
    std::vector<engine::Vec2> mouth;
    // The edge's points are local to the goal, while the drawn line is in world coordinates, so
    // they are converted before comparing.
    for (engine::Vec2 p : edge->Points()) mouth.push_back(goal->GetNode()->TransformPoint(p));
    for (size_t i = 1; i < line.Points.size(); ++i) {
      // A break at i means the points i - 1 and i are not joined on the screen. The binary search
      // relies on Breaks being in ascending order.
      if (std::binary_search(line.Breaks.begin(), line.Breaks.end(), i)) continue;
      for (size_t k = 1; k < mouth.size(); ++k)
        if (Crosses(line.Points[i - 1], line.Points[i], mouth[k - 1], mouth[k])) return true;
    }
  }
  return false;
}

// A whole game of its own on the thread that made it: its application, world, physics and save.
class Runner {
 public:
  explicit Runner(const SolverOptions& options, int index) : options_(options) {
    // The process id and the thread's index keep runs at the same time out of each other's folder.
    // Two Runners with one index must not be alive together in a process.
    dir_ = std::filesystem::temp_directory_path() /
           ("rr-solver-" + std::to_string(::getpid()) + "-" + std::to_string(index));
    // Clears what an earlier process with the same id may have left, so the game starts from an
    // empty folder.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    app_ = std::make_unique<Application>(ApplicationOptions{options.assetDir, dir_});
    // Put in place before Boot, so that the game starts on an empty save held in memory and not on
    // one from disk.
    engine::SetActiveStore(&memory_);
    app_->Boot();
    app_->RunHeadless(0.1);
    // Leaves the game at the stage selection, from where Run sends it into a stage.
    if (GameManager* gm = GameManager::InstanceIfAny()) gm->GoToState(AppState::StageSelection, true, 0);
    app_->RunHeadless(0.1);
  }
  ~Runner() {
    app_.reset();
    // This setting is static and would outlast the Runner. The Runner with index 0 works on the
    // caller's thread, where another game may be started later.
    Game::ForcedMovementStatus.reset();
    // The overload with an error code does not throw, which matters in a destructor; a folder that
    // cannot be removed is simply left.
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  // Loads the job's stage afresh and plays one aim per try until a goal, a failed stage, the end
  // of the series, or a shot that runs past the time limit. A game that has no manager or makes no
  // attack stage gives the default result, which reads as a miss.
  JobResult Run(const Job& job) {
    JobResult result;
    GameManager* gm = GameManager::InstanceIfAny();
    if (!gm) return result;
    engine::World& world = app_->World();
    const float step = world.Time().fixedDeltaTime;
    // Forced before the stage is asked for, because the mirroring has to be settled when the stage
    // is created.
    Game::ForcedMovementStatus = job.where.mirroring;
    gm->GoToState(AppState::Game, true, static_cast<int>(job.stage));
    // Both generators are seeded after the request and before the frame that creates the stage, so
    // the draws made while it is built start from the job's seed and a repeat of the job gets the
    // same pieces.
    SharedRandom::Seed(job.where.seed);
    ArrayExtension::Reseed(job.where.seed);
    world.Frame(step);  // the scene load, which creates the stage
    auto* attack = dynamic_cast<Attack*>(Game::InstanceIfAny());
    if (!attack) return result;
    if (job.series.empty()) {
      // The random pieces are placed once their spots are ready, a few steps into the stage.
      for (int k = 0; k < 10; ++k) world.Frame(step);
      if (auto* placed = dynamic_cast<Attack*>(Game::InstanceIfAny())) result.arrangement = Arrangement(*placed->GetNode());
      return result;
    }
    // Times are turned into whole physics steps: at a step of 0.02 s the release comes after 55
    // steps.
    const long releaseSteps = std::lround(kReleaseAfterSeconds / step);
    const long limitSteps = std::lround(options_.shotLimitSeconds / step);
    int lastTry = 0;
    long sinceTry = 0, sinceShot = 0;
    engine::Ref<RouteNotes> routeNotes;
    float previewSeconds = 0;  // the motion the first shot's preview showed
    std::vector<engine::Vec2> preview;  // its points
    bool reachesGoal = false;  // it crossed a goal line
    bool released = false;
    for (;;) {
      // Asked for again at each step, since a pointer kept from an earlier frame would dangle if
      // the game replaced its stage.
      auto* game = dynamic_cast<Attack*>(Game::InstanceIfAny());
      if (!game) break;
      // Looked at before the failed state and the end of the series, so a goal counts even if
      // another ending holds in the same step.
      if (game->IsGoal) {
        result.goalTry = game->CurrentTry();
        if (routeNotes) result.route = routeNotes->Route();
        // The preview showed the shot if the puck went where it drew, and either it crossed the
        // goal line or every touch came before its end (counted from the push, a moment after
        // the release): after that the puck ran straight in.
        if (job.preview && routeNotes) {
          // lastTouch counts from 0 and is turned into a time by adding one. Without a touch it is
          // -1, the left side is 0, and the shot is in time whatever the preview's length.
          const bool inTime = (routeNotes->lastTouch + 1) * step <= previewSeconds + Puck::SHOT_DELAY + step;
          result.previewShows = Follows(preview, routeNotes->path) && (reachesGoal || inTime);
        }
        break;
      }
      if (gm->GetState() == AppState::StageFailed) break;
      const int currentTry = game->CurrentTry();
      // A new try starts its own clock and drops the old notes, so the route reported at a goal is
      // that of the scoring shot and not of the misses before it.
      if (currentTry != lastTry) {
        lastTry = currentTry;
        sinceTry = 0;
        released = false;
        routeNotes.Reset();
      }
      // The series is used up and the moment for another release has come, so there is nothing
      // left to play and the job counts as a miss.
      if (!released && currentTry > static_cast<int>(job.series.size()) && sinceTry >= releaseSteps) break;
      if (!released && currentTry <= static_cast<int>(job.series.size()) &&
          sinceTry >= releaseSteps + std::lround(job.series[currentTry - 1].delay / step)) {
        // Tries count from 1 and the series from 0, hence the index currentTry - 1. The aim's
        // delay came on top of the usual wait: 0.06 s at a step of 0.02 s is 3 steps more.
        Puck* puck = game->CurrentPuck();
        if (!puck) break;
        const Aim& aim = job.series[currentTry - 1];
        const bool first = currentTry == 1;
        // Attached at the moment of release, so its step count measures the shot itself and not
        // the wait before it.
        if (!routeNotes) routeNotes = puck->GetNode()->AddComponent<RouteNotes>();
        if (SweptStick(*puck)) {
          // Let go of the sweeping stick: the shot goes where the sweep stands (and its preview
          // shows, drawn by the puck as it sweeps).
          if (job.preview && first && puck->Line() && puck->Line()->Enabled()) {
            // Read before PointerUp, while the line still shows the aim; after the release the
            // puck is on its way.
            reachesGoal = LineReachesGoal(*puck->Line(), *game->GetNode());
            previewSeconds = PreviewSeconds(*puck->Line());
            preview = puck->Line()->Points;
          }
          // Records where the stick stood, not the direction asked for. Adding 720 before the
          // remainder brings a negative angle into 0 to 360: -90 becomes 270.
          result.played.push_back({std::fmod(puck->JoystickDegrees + 720.f, 360.f), 1, aim.delay});
          puck->PointerUp();
        } else {
          if (job.preview && first) {
            // The preview is read before the release for the same reason as with a swept stick,
            // but here the line has to be drawn on demand.
            reachesGoal = PreviewReachesGoal(*puck, DragOf(aim), *game->GetNode(), &previewSeconds);
            if (puck->Line()) preview = puck->Line()->Points;
          }
          result.played.push_back(aim);
          puck->OnPointerUpEvent(DragOf(aim));
        }
        released = true;
        sinceShot = 0;
      }
      // The last shot of the series has stopped: the series missed.
      if (released && game->IsStop() && currentTry >= static_cast<int>(job.series.size())) break;
      // A shot that keeps moving past the limit ends the job and is marked, so that SolveStages
      // does not use it as the start of a longer series.
      if (released && !game->IsStop() && sinceShot > limitSteps) {
        result.neverStopped = true;
        break;
      }
      // One frame is one physics step, so the counters below measure game time and the result does
      // not hang on how fast the machine is.
      world.Frame(step);
      ++sinceTry;
      ++sinceShot;
    }
    return result;
  }

 private:
  static bool SweptStick(const Puck& puck) {
    const engine::Node* stick = puck.JoystickObject();
    if (!stick) return false;
    for (const engine::Component* c : stick->GetComponentsInChildren<engine::Component>(true))
      if (dynamic_cast<const IPuckDriver*>(c)) return true;
    return false;
  }

  // The preview the player sees when aiming `drag`, drawn once into the puck's own line.
  static bool PreviewReachesGoal(Puck& puck, engine::Vec2 drag, const engine::Node& stage, float* seconds) {
    TrajectoryRenderer* preview = puck.Trajectory();
    engine::LineRenderer* line = puck.Line();
    // Leaves *seconds untouched, so the caller's 0 stands for a puck that shows no preview.
    if (!preview || !line) return false;
    // The drag goes through the puck's own handler first, and LastVector then gives the push the
    // puck worked out from it. Rendering with that push instead of `drag` shows what the shot will
    // do.
    puck.OnPointerDragEvent(drag);
    const engine::Vec2 push = puck.LastVector();
    preview->Render(line, puck.GetNode()->Position(), {push.x, push.y, 0});
    *seconds = PreviewSeconds(*line);
    return LineReachesGoal(*line, stage);
  }
  // Every point of the preview lies on the path the puck took (movers the preview saw standing
  // still may have sent it elsewhere).
  static bool Follows(const std::vector<engine::Vec2>& preview, const std::vector<engine::Vec2>& path) {
    // In world units. The distances are compared squared, which saves a root for each pair of
    // points.
    constexpr float kNear = 0.35f;
    for (engine::Vec2 p : preview) {
      bool near = false;
      for (engine::Vec2 q : path)
        if ((p - q).SqrLength() <= kNear * kNear) {
          near = true;
          break;
        }
      // One point off the path is enough to refuse: the shot went somewhere the preview did not
      // show.
      if (!near) return false;
    }
    // Without points the loop above finds no fault, so an empty preview has to be refused here.
    return !preview.empty();
  }
  static float PreviewSeconds(const engine::LineRenderer& line) {
    const AppSettings* s = AppSettings::GetSettings();
    const float dt = s ? s->PuckTrajectorySimulateTimeout : 0.02f;
    // The points stand one simulation step apart and so span one step fewer than their number: 51
    // points at 0.02 s show 1 s of motion.
    return line.Points.empty() ? 0.f : dt * static_cast<float>(line.Points.size() - 1);
  }

  // Where the solid pieces of the stage stand, as text: equal for equal arrangements.
  static std::string Arrangement(const engine::Node& stage) {
    std::string key;
    const engine::Node* objects = stage.FindChild("Objects");
    // Without an "Objects" node each seed gives the same empty text, and SolveStages keeps a
    // single arrangement.
    if (!objects) return key;
    for (const engine::Collider2D* c : objects->GetComponentsInChildren<engine::Collider2D>(false)) {
      const engine::Node* n = c->GetNode();
      const engine::Vec3 p = n->Position();
      char text[96];
      // Rounded to hundredths of a unit and tenths of a degree, so tiny differences in the
      // arithmetic do not make two draws of one layout look different.
      std::snprintf(text, sizeof text, "%s@%.2f,%.2f,%.1f;", n->Name().c_str(), p.x, p.y, n->Rotation());
      key += text;
    }
    return key;
  }

  const SolverOptions& options_;
  std::filesystem::path dir_;
  engine::MemoryKeyValueStore memory_;  // outlives the application, which writes to it to its end
  std::unique_ptr<Application> app_;
};

int ThreadCount(const SolverOptions& options, size_t jobs) {
  // hardware_concurrency may return 0 when it cannot tell, which the next line lifts to 1.
  int n = options.threads > 0 ? options.threads : static_cast<int>(std::thread::hardware_concurrency());
  n = std::max(1, n);
  // No more threads than jobs, because each thread boots a whole game first: 8 threads with 3 jobs
  // become 3. The result is at least 1 even without jobs.
  return static_cast<int>(std::min<size_t>(static_cast<size_t>(n), std::max<size_t>(jobs, 1)));
}

// Every job on its own fresh stage load, spread over the threads; results in job order, so they
// do not depend on which thread played what.
std::vector<JobResult> RunJobs(const std::vector<Job>& jobs, const SolverOptions& options) {
  // Sized before the threads start. Each index is handed out once by the atomic counter, so no two
  // threads write the same element and no lock is needed.
  std::vector<JobResult> results(jobs.size());
  if (jobs.empty()) return results;
  std::atomic<size_t> next{0};
  auto work = [&](int index) {
    // One Runner serves all the jobs its thread picks up; Run reloads the stage for each, so the
    // cost of booting is paid once per thread.
    Runner runner(options, index);
    for (size_t i = next++; i < jobs.size(); i = next++) results[i] = runner.Run(jobs[i]);
    // SDL keeps per-thread data (its error text) that only its own threads free on exit.
    if (index != 0) SDL_TLSCleanup();
  };
  const int count = ThreadCount(options, jobs.size());
  std::vector<std::thread> threads;
  // Starts at 1 because the calling thread does the work of index 0 itself.
  for (int t = 1; t < count; ++t) threads.emplace_back(work, t);
  work(0);
  // The threads use `results`, `next` and the Runner options by reference, so they must have ended
  // before this function returns.
  for (auto& t : threads) t.join();
  return results;
}

// Aims spread evenly over a list, at most `count`.
template <class T>
std::vector<T> Spread(const std::vector<T>& all, size_t count) {
  std::vector<T> out;
  if (all.empty() || count == 0) return out;
  const size_t n = std::min(count, all.size());
  // Integer arithmetic keeps the picks in order and inside the list: 4 out of 10 are the indices
  // 0, 2, 5 and 7.
  for (size_t i = 0; i < n; ++i) out.push_back(all[i * all.size() / n]);
  return out;
}

std::string MirroringName(GameMovementStatus m) { return engine::EnumName(m); }

std::string Degrees(float d) {
  char text[16];
  // One decimal at most, and none when it is zero: 22.5 stays "22.5" and 40 is written "40".
  std::snprintf(text, sizeof text, "%g", std::round(d * 10) / 10);
  return text;
}

// "strength 1: 219-223, 301; strength 0.5: 40" — runs of neighbouring directions joined.
std::string DescribeAims(const std::vector<Aim>& aims, float gridStep) {
  // Sorted with the greatest strength first, so full pulls lead the text.
  std::map<float, std::vector<float>, std::greater<>> byStrength;
  for (const Aim& a : aims) byStrength[a.strength].push_back(a.degrees);
  std::string out;
  for (auto& [strength, dirs] : byStrength) {
    std::sort(dirs.begin(), dirs.end());
    if (!out.empty()) out += "; ";
    char head[32];
    std::snprintf(head, sizeof head, "strength %g: ", strength);
    out += head;
    // Directions i to j form one run: 219, 220, 221, 301 at a step of 1 give "219-221, 301". The
    // 0.01 of slack absorbs rounding in the angles, and a lone direction is written without a
    // dash.
    for (size_t i = 0; i < dirs.size();) {
      size_t j = i;
      while (j + 1 < dirs.size() && dirs[j + 1] - dirs[j] <= gridStep + 0.01f) ++j;
      if (i) out += ", ";
      out += Degrees(dirs[i]);
      if (j > i) out += "-" + Degrees(dirs[j]);
      i = j + 1;
    }
  }
  return out.empty() ? "none" : out;
}

// The distance between neighbouring directions in AimsFor. A sector size of 1 stands for free aim,
// where the grid is 2 degrees when coarse and 1 otherwise.
float GridStep(float sectorSize, bool coarse) { return sectorSize != 1.f ? sectorSize : coarse ? 2.f : 1.f; }

// Gives, for instance, "90 deg at 1, then 45 deg at 0.5".
std::string SeriesText(const std::vector<Aim>& series) {
  std::string out;
  for (const Aim& a : series) {
    if (!out.empty()) out += ", then ";
    char text[48];
    std::snprintf(text, sizeof text, "%s deg at %g", Degrees(a.degrees).c_str(), a.strength);
    out += text;
  }
  return out;
}

// The aim in the middle of the widest run of first-try winners: the shot least likely to stop
// scoring after a small change of the physics.
Aim SafestAim(const std::vector<Aim>& winners, float gridStep) {
  // Reads the first winner straight away, so `winners` must not be empty; the callers test that.
  Aim best = winners.front();
  size_t bestRun = 0;
  std::map<float, std::vector<float>> byStrength;
  for (const Aim& a : winners) byStrength[a.strength].push_back(a.degrees);
  for (auto& [strength, dirs] : byStrength) {
    // Runs are found by comparing neighbours, which needs the directions in ascending order. A run
    // ends at the top of the list and does not go on from 359 to 0.
    std::sort(dirs.begin(), dirs.end());
    for (size_t i = 0; i < dirs.size();) {
      size_t j = i;
      while (j + 1 < dirs.size() && dirs[j + 1] - dirs[j] <= gridStep + 0.01f) ++j;
      // A longer run wins, and between runs of equal length the greater strength does.
      if (j - i + 1 > bestRun || (j - i + 1 == bestRun && strength > best.strength)) {
        bestRun = j - i + 1;
        // A run from index 2 to 6 gives index 4. With an even number of directions it is the lower
        // of the two in the middle.
        best = {dirs[(i + j) / 2], strength};
      }
      i = j + 1;
    }
  }
  return best;
}

// The shot each demo try releases: a release at a point, or the automatic aim's direction.
std::vector<Aim> DemoShots(const engine::Node& stage) {
  std::vector<Aim> shots;
  const engine::Node* timelines = stage.FindChild("Timelines");
  if (!timelines) return shots;
  for (const engine::Node* holder : timelines->Children()) {
    const auto* director = holder->GetComponent<engine::PlayableDirector>();
    const engine::TimelineAsset* asset = director ? director->Timeline.Get() : nullptr;
    std::optional<Aim> shot;
    // Holds the last direction set on this holder's tracks until a PointerUp marker turns it into
    // a shot; each holder starts again at 0.
    float degrees = 0;
    for (const engine::TimelineTrack& track : asset ? asset->Tracks : std::vector<engine::TimelineTrack>{})
      for (const engine::SignalMarker& m : track.Markers) {
        if (m.Method == "SetJoystickDegrees" && m.Argument.is_number()) degrees = m.Argument.get<float>();
        // The automatic aim is a full pull, so the strength is 1. A direction of 360 comes out as
        // 0.
        if (m.Method == "PointerUp") shot = Aim{std::fmod(degrees + 360.f, 360.f), 1};
        if (m.Method == "OnPointerUpEvent" && m.Argument.is_array() && m.Argument.size() == 2) {
          const float x = m.Argument[0].get<float>(), y = m.Argument[1].get<float>();
          // The point is turned back into polar form, the reverse of DragOf: [0, -0.5] gives -90,
          // hence 270 degrees at strength 0.5. A pull longer than 1 counts as 1.
          shot = Aim{std::fmod(std::atan2(y, x) * engine::kRadToDeg + 360.f, 360.f), std::min(1.f, std::hypot(x, y))};
        }
      }
    // A holder without a release ends the list. Skipping it would move later shots to an earlier
    // try than the one they belong to.
    if (!shot) break;
    shots.push_back(*shot);
  }
  return shots;
}

// An aim as a key: equal for the same drag (or moment) however it was computed.
using AimKey = std::tuple<long, long, long>;
AimKey KeyOf(const Aim& a) {
  // Thousandths as whole numbers, so 22.5 degrees is 22500 from whichever sum it came. Floats
  // compared directly could differ in the last bit and the same aim would be played twice.
  return {std::lround(a.degrees * 1000), std::lround(a.strength * 1000), std::lround(a.delay * 1000)};
}

// The winners' kinds, how forgiving each is, and whether a preview shows one whole: the
// neighbours of each kind's centre are played (those the grid did not play already), and the
// strongest winners of each kind are aimed once more with the preview drawn (the strongest go
// farthest in the preview's time).
void MeasureWinners(std::vector<StageReport>& reports, const SolverOptions& options,
                    const std::map<std::pair<size_t, size_t>, std::vector<std::string>>& routes,
                    std::map<std::pair<size_t, size_t>, std::map<AimKey, bool>>& scored) {
  constexpr size_t kPreviewsPerKind = 8;
  std::vector<Job> jobs;
  // Runs parallel to `jobs`: owner[k] is the stage and case that result k belongs to, so the two
  // are filled together.
  std::vector<std::pair<size_t, size_t>> owner;
  std::map<std::pair<size_t, size_t>, std::vector<std::vector<Aim>>> membersOf;
  for (size_t i = 0; i < reports.size(); ++i)
    for (size_t c = 0; c < reports[i].cases.size(); ++c) {
      CaseReport& cr = reports[i].cases[c];
      const auto found = routes.find({i, c});
      // Cases won by their demo were not searched, and cases without a first-try winner have
      // nothing to measure.
      if (cr.byDemo || cr.firstTry.empty() || found == routes.end()) continue;
      const StageReport& r = reports[i];
      std::map<std::string, std::vector<Aim>> byRoute;
      // Winners and their routes were stored in step, so the same index belongs to both. Aims that
      // share a route make up one kind.
      for (size_t w = 0; w < cr.firstTry.size(); ++w) byRoute[found->second[w]].push_back(cr.firstTry[w]);
      for (auto& [route, members] : byRoute) {
        WinKind kind;
        kind.route = route;
        kind.aims = members.size();
        kind.centre = SafestAim(members, GridStep(r.sectorSize, options.coarse));
        cr.kinds.push_back(kind);
        membersOf[{i, c}].push_back(members);
      }
      // The first-try results by aim. They are added to below, so the shares can be worked out
      // from one table.
      std::map<AimKey, bool>& known = scored[{i, c}];
      std::set<AimKey> asked;
      for (size_t kd = 0; kd < cr.kinds.size(); ++kd) {
        // An aim goes on the list when the grid has not played it and no other kind of this case
        // has asked for it; neighbours of two close centres are thus played once.
        for (const Aim& n : NeighboursOf(cr.kinds[kd].centre, r.sectorSize, r.sweptAim))
          if (!known.count(KeyOf(n)) && asked.insert(KeyOf(n)).second) {
            jobs.push_back({r.position, cr.where, {n}});
            owner.push_back({i, c});
          }
        std::vector<Aim> strongest;
        const std::vector<Aim>& members = membersOf[{i, c}][kd];
        // The strength is taken from the members themselves, so the exact comparison below matches
        // at least one of them.
        const float top = std::max_element(members.begin(), members.end(), [](const Aim& a, const Aim& b) {
                            return a.strength < b.strength;
                          })->strength;
        for (const Aim& a : members)
          if (a.strength == top) strongest.push_back(r.sweptAim ? Aim{0, 1, a.delay} : a);
        // At most eight of the strongest, spread over the kind and not just its first ones. The
        // `true` asks Run to read the preview as well.
        for (const Aim& a : Spread(strongest, kPreviewsPerKind)) {
          jobs.push_back({r.position, cr.where, {a}, true});
          owner.push_back({i, c});
        }
      }
    }
  const std::vector<JobResult> results = RunJobs(jobs, options);
  for (size_t k = 0; k < results.size(); ++k) {
    StageReport& r = reports[owner[k].first];
    CaseReport& cr = r.cases[owner[k].second];
    ++r.shots;
    // One winner whose preview shows it is enough for the case. These jobs do not go into
    // `scored`, where the same aims are already known.
    if (jobs[k].preview) cr.previewShows = cr.previewShows || results[k].previewShows;
    else scored[owner[k]][KeyOf(jobs[k].series.front())] = results[k].goalTry == 1;
  }
  for (size_t i = 0; i < reports.size(); ++i)
    for (size_t c = 0; c < reports[i].cases.size(); ++c) {
      CaseReport& cr = reports[i].cases[c];
      const std::map<AimKey, bool>& known = scored[{i, c}];
      for (WinKind& kind : cr.kinds) {
        // The same neighbours as in the first loop, by now found in `known` either from the grid
        // or from the jobs just played.
        const std::vector<Aim> around = NeighboursOf(kind.centre, reports[i].sectorSize, reports[i].sweptAim);
        size_t wins = 0;
        for (const Aim& n : around)
          if (const auto it = known.find(KeyOf(n)); it != known.end() && it->second) ++wins;
        // The share of neighbours that score: 14 of 21 gives about 0.67.
        kind.forgiveness = around.empty() ? 0 : double(wins) / double(around.size());
      }
      // The most frequent kind comes first. Kinds of equal size keep the alphabetical order of
      // routes they had from the map.
      std::stable_sort(cr.kinds.begin(), cr.kinds.end(), [](const WinKind& a, const WinKind& b) { return a.aims > b.aims; });
    }
}

}  // namespace

std::vector<Aim> NeighboursOf(Aim aim, float sectorSize, bool sweptAim) {
  std::vector<Aim> out;
  if (sweptAim) {
    // Moments 0.02 s apart, up to 0.06 s either way, without those before 0. Around 0.02 five are
    // left: 0, 0.02, 0.04, 0.06 and 0.08.
    for (int k = -3; k <= 3; ++k) {
      const float delay = std::round((aim.delay + 0.02f * static_cast<float>(k)) * 100) / 100;
      if (delay >= 0) out.push_back({aim.degrees, aim.strength, delay});
    }
    return out;
  }
  for (int k = -3; k <= 3; ++k) {
    // Whole degrees up to 3 either way, brought into 0 to 360: 3 below 1 degree is 358.
    const float d = std::fmod(aim.degrees + static_cast<float>(k) + 720.f, 360.f);
    if (sectorSize != 1.f && sectorSize > 0) {
      // Snapped as the puck snaps it: to a multiple of the sector above or below the axis.
      const float up = d <= 180 ? d : 360 - d;
      const float snapped = std::round(up / sectorSize) * sectorSize;
      // Repeats are kept on purpose of the share: with sectors of 5 around 45, the degrees 42 to
      // 48 snap to 40 once, 45 five times and 50 once, so a direction weighs as much as the aims
      // that lead to it. Below the axis the angle is turned back, and 360 becomes 0.
      out.push_back({std::round((d <= 180 ? snapped : std::fmod(360 - snapped, 360.f)) * 1000) / 1000, 1});
      continue;
    }
    for (float f : {0.95f, 1.f, 1.05f}) {
      // The strength stops at a full pull of 1, so a full pull has two strengths to try, 0.95 and
      // 1, and 14 neighbours in place of 21. The aim itself is among them.
      const Aim n{std::round(d * 1000) / 1000, std::min(1.f, std::round(aim.strength * f * 1000) / 1000)};
      if (std::find(out.begin(), out.end(), n) == out.end()) out.push_back(n);
    }
  }
  return out;
}

Aim Mirrored(Aim aim, GameMovementStatus mirroring) {
  // With 30 degrees, a horizontal flip gives 150, a vertical one 330 and both together 210. The
  // flips are applied one after the other, and the remainder below brings negative angles back
  // into range.
  float d = aim.degrees;
  if (mirroring == GameMovementStatus::HorYesVerNo || mirroring == GameMovementStatus::HorYesVerYes) d = 180 - d;
  if (mirroring == GameMovementStatus::HorNoVerYes || mirroring == GameMovementStatus::HorYesVerYes) d = -d;
  d = std::fmod(d + 720.f, 360.f);
  return {std::round(d * 1000) / 1000, aim.strength};
}

bool StageReport::Solvable() const {
  // A position that is not in the stage list has no cases; without this line the loop would pass
  // it as won.
  if (cases.empty()) return false;
  for (const CaseReport& c : cases)
    if (c.fewestTries == 0) return false;
  return true;
}

// The tries that are enough in whichever case comes up: cases needing 1, 1 and 2 give 2. One case
// without a win makes it 0.
int StageReport::FewestTries() const {
  int most = 0;
  for (const CaseReport& c : cases) {
    if (c.fewestTries == 0) return 0;
    most = std::max(most, c.fewestTries);
  }
  return most;
}

// The most forgiving kind speaks for the case, since the player is free to choose that shot; 0
// when no kinds were measured.
double CaseReport::Forgiveness() const {
  double best = 0;
  for (const WinKind& k : kinds) best = std::max(best, k.forgiveness);
  return best;
}

// The mean over the cases that were searched. A case without a winner counts as 0 and pulls the
// mean down, while one won by its demo is left out because nothing was measured there.
double StageReport::Forgiveness() const {
  double sum = 0;
  size_t n = 0;
  for (const CaseReport& c : cases)
    if (!c.byDemo) sum += c.Forgiveness(), ++n;
  return n ? sum / double(n) : 0;
}

bool StageReport::PreviewShows() const {
  return std::any_of(cases.begin(), cases.end(), [](const CaseReport& c) { return c.previewShows; });
}

size_t StageReport::WinKinds() const {
  size_t fewest = 0;
  // Tells "no case yet" from a smallest count of 0, so the first counted case sets the minimum in
  // place of the starting 0.
  bool any = false;
  for (const CaseReport& c : cases)
    if (!c.byDemo) fewest = any ? std::min(fewest, c.kinds.size()) : c.kinds.size(), any = true;
  return fewest;
}

int StageReport::ThreeStarTryies() const {
  constexpr double kNarrow = 0.5;
  const int fewest = FewestTries();
  if (fewest == 0) return 0;
  // Without measured kinds the forgiveness is 0 for lack of data and must not be read as a narrow
  // shot.
  const bool measured = std::any_of(cases.begin(), cases.end(), [](const CaseReport& c) { return !c.kinds.empty(); });
  // One win in one try with forgiveness 0.4 gives 2, and with 0.6 it gives 1.
  return fewest + (measured && Forgiveness() < kNarrow ? 1 : 0);
}

// Each case weighs the same. The value is a share of scoring aims, so a higher number means an
// easier stage.
double StageReport::Difficulty() const {
  if (cases.empty()) return 0;
  double sum = 0;
  for (const CaseReport& c : cases) sum += c.Share();
  return sum / static_cast<double>(cases.size());
}

std::vector<Aim> MomentsFor(bool coarse) {
  // Four seconds cover a whole sweep of any stick the stages use.
  std::vector<Aim> moments;
  // The moments run to 3.98 s in the fine grid and to 3.96 s in the coarse one.
  const float step = coarse ? 0.06f : 0.02f;
  // The direction and strength are fillers, as Run takes the direction from the stick. Rounding to
  // hundredths matches NeighboursOf, so equal moments get equal keys.
  for (int k = 0; k * step < 4.f; ++k) moments.push_back({0, 1, std::round(k * step * 100) / 100});
  return moments;
}

std::vector<Aim> AimsFor(float sectorSize, bool coarse) {
  std::vector<Aim> aims;
  if (sectorSize != 1.f && sectorSize > 0) {
    // The snapped directions: multiples of the sector from +x, above and below the axis.
    const int n = static_cast<int>(std::floor(180.f / sectorSize + 1e-4f));
    for (int k = 0; k <= n; ++k) {
      const float a = static_cast<float>(k) * sectorSize;
      aims.push_back({a, 1});
      // 0 and 180 lie on the axis and would be their own mirror image, so they are added once.
      // Sectors of 45 give 8 directions: 0, 45, 90, 135, 180, 225, 270 and 315.
      if (a > 0 && a < 180) aims.push_back({360 - a, 1});
    }
    // The directions were added in pairs from both sides; in ascending order Spread can take its
    // picks from all round.
    std::sort(aims.begin(), aims.end(), [](const Aim& x, const Aim& y) { return x.degrees < y.degrees; });
    return aims;
  }
  const float step = coarse ? 2.f : 1.f;
  // The fine grid has 360 directions at 6 strengths, 2160 aims; the coarse one has 180 at 2
  // strengths, 360 aims. Each of them is a game played for each case.
  const std::vector<float> strengths =
      coarse ? std::vector<float>{1.f, 0.6f} : std::vector<float>{1.f, 0.85f, 0.7f, 0.55f, 0.4f, 0.3f};
  for (float s : strengths)
    for (float d = 0; d < 360.f - 0.01f; d += step) aims.push_back({d, s});
  return aims;
}

// The order carries meaning: NewestKind takes the latest entry that a stage has, and WritePlot
// uses the position as an index into its palette. A kind added here needs a colour there, or it
// shares the last one.
const std::vector<std::string>& ObstacleKinds() {
  static const std::vector<std::string> kinds = {"rink",     "stop zone", "ice hole",   "figure", "glass",
                                                 "pin",      "semaphore", "teleport",   "iron gate",
                                                 "joystick", "spinner",   "mover",      "random"};
  return kinds;
}

std::string NewestKind(const engine::Node& stage) {
  // Component kinds that mark each obstacle kind (the goal and the boards are every stage's).
  static const std::vector<std::pair<std::string, std::vector<std::string>>> marks = {
      {"stop zone", {"StopZone"}},       {"ice hole", {"IceHole"}},
      {"glass", {"Glass"}},              {"pin", {"Pin"}},
      {"semaphore", {"Semafor"}},        {"teleport", {"Teleport"}},
      {"iron gate", {"IronGate"}},       {"spinner", {"Spinner", "SectorSpinner"}},
      {"mover", {"MovingByTrajectory", "Rotation"}},
      {"random", {"RandomObject", "RandomRotation", "RandomPosition"}}};
  // One matching type is enough for a kind: either spinner class marks "spinner".
  std::set<std::string> present;
  for (const auto& [kind, types] : marks)
    for (const std::string& type : types)
      if (HasKind(stage, type)) present.insert(kind);
  // The stick is the puck's: a stage that hands out a special one names another puck.
  const Game* game = stage.GetComponent<Game>();
  // Each link may be absent, and a missing puck or stick simply adds no kind.
  const Puck* puck = game ? game->PuckTemplate.Get() : nullptr;
  const engine::Node* stick = puck ? puck->JoystickTemplate.Get() : nullptr;
  if (stick && (HasKind(*stick, "RandomAngleJoystick") || HasKind(*stick, "JoystickWithCover"))) present.insert("joystick");
  // More figures than the shooter and the goalkeeper stand in the way.
  const engine::Node* objects = stage.FindChild("Objects");
  if (objects && objects->GetComponentsInChildren<Player>(true).size() > 2) present.insert("figure");
  const auto& kinds = ObstacleKinds();
  // From the end of the list backwards: a stage with glass and a teleport is a "teleport" stage.
  for (auto it = kinds.rbegin(); it != kinds.rend(); ++it)
    if (present.count(*it)) return *it;
  // Nothing puts "rink" into the set, so it is the answer for a stage without any marked piece.
  return "rink";
}

// The phases build on each other: templates, arrangements, cases, demos when proving, first tries,
// measures, longer series. The reports keep the order of the request, and an empty request means
// the whole list.
std::vector<StageReport> SolveStages(const std::vector<size_t>& requested, const SolverOptions& options) {
  RegisterStageTypes();
  std::vector<StageReport> reports;
  // The list and each stage's puck, read once from a run of the game on this thread.
  {
    SolverOptions one = options;
    // Has to be gone before RunJobs below, which makes its own Runner with index 0 and the same
    // folder. The block sees to that, and `one` is declared first because the Runner keeps a
    // reference to it.
    Runner reader(one, 0);
    DataLists* lists = DataLists::GetSettings();
    const size_t count = lists ? lists->AttackStages.size() : 0;
    std::vector<size_t> positions = requested;
    if (positions.empty())
      for (size_t i = 0; i < count; ++i) positions.push_back(i);
    for (size_t p : positions) {
      StageReport r;
      r.position = p;
      // A position past the list gives a null template; its report gets no draws and so no cases,
      // and PrintReports names it as not in the list.
      engine::Node* templ = p < count ? lists->AttackStages[p].Get() : nullptr;
      r.name = templ ? templ->Name() : "(no stage " + std::to_string(p + 1) + ")";
      if (templ) {
        r.newestKind = NewestKind(*templ);
        if (const Game* game = templ->GetComponent<Game>())
          if (const Puck* puck = game->PuckTemplate.Get()) {
            // Copied out now, as the templates belong to the game that ends with this block.
            r.sectorSize = puck->SectorSize;
            r.sweptAim = HasSweptStick(*puck);
          }
        r.demo = DemoShots(*templ);
        // An explicit count in the options goes before both built-in ones. A stage without random
        // pieces needs a single draw.
        r.arrangementDraws = HasRandomPieces(*templ)
                                 ? static_cast<size_t>(options.arrangementDraws > 0 ? options.arrangementDraws
                                                       : options.coarse             ? kDrawsCoarse
                                                                                    : kDrawsFine)
                                 : 1;
      } else {
        r.arrangementDraws = 0;
      }
      reports.push_back(r);
    }
  }

  // The arrangements: seeds whose draws differ.
  std::vector<Job> loads;
  for (const StageReport& r : reports)
    if (r.arrangementDraws > 1)
      for (uint32_t seed = 1; seed <= r.arrangementDraws; ++seed) loads.push_back({r.position, {kMirrorings[0], seed, 0}, {}});
  const std::vector<JobResult> drawn = RunJobs(loads, options);
  std::map<size_t, std::vector<uint32_t>> seedsOf;
  // k walks through the loads and so moves only for stages that had more than one draw, the same
  // condition under which they were queued.
  for (size_t i = 0, k = 0; i < reports.size(); ++i) {
    StageReport& r = reports[i];
    if (r.arrangementDraws == 0) continue;
    if (r.arrangementDraws == 1) {
      seedsOf[i] = {1};
      continue;
    }
    std::set<std::string> seen;
    for (uint32_t s = 0; s < r.arrangementDraws; ++s, ++k)
      if (seen.insert(drawn[k].arrangement).second) seedsOf[i].push_back(loads[k].where.seed);
  }

  for (size_t i = 0; i < reports.size(); ++i) {
    StageReport& r = reports[i];
    const std::vector<uint32_t>& seeds = seedsOf[i];
    r.arrangements = seeds.size();
    const std::vector<GameMovementStatus> mirrorings =
        options.mirrorings.empty() ? std::vector<GameMovementStatus>(std::begin(kMirrorings), std::end(kMirrorings))
                                   : options.mirrorings;
    // Arrangements outside, mirrorings inside: 5 layouts under 4 mirrorings make 20 cases, and
    // PrintReports gets the 4 back by dividing.
    for (size_t a = 0; a < seeds.size(); ++a)
      for (GameMovementStatus m : mirrorings) {
        CaseReport c;
        c.where = {m, seeds[a], static_cast<int>(a)};
        r.cases.push_back(c);
      }
  }
  // To prove a stage, its own demo comes first, mirrored for each case.
  if (options.prove) {
    std::vector<Job> demos;
    std::vector<std::pair<size_t, size_t>> owner;
    for (size_t i = 0; i < reports.size(); ++i)
      for (size_t c = 0; c < reports[i].cases.size() && !reports[i].demo.empty() && !reports[i].sweptAim; ++c) {
        std::vector<Aim> series;
        // The demo is recorded for the unmirrored stage, so its directions are turned to fit each
        // case. Stages with a swept stick are passed over, as their release takes the stick's
        // direction and not one from the demo.
        for (const Aim& a : reports[i].demo) series.push_back(Mirrored(a, reports[i].cases[c].where.mirroring));
        demos.push_back({reports[i].position, reports[i].cases[c].where, series});
        owner.push_back({i, c});
      }
    const std::vector<JobResult> played = RunJobs(demos, options);
    for (size_t k = 0; k < played.size(); ++k) {
      StageReport& r = reports[owner[k].first];
      CaseReport& cr = r.cases[owner[k].second];
      ++r.shots;
      // A demo that misses proves nothing against the stage; the case stays open and goes through
      // the search below.
      if (played[k].goalTry == 0) continue;
      cr.fewestTries = played[k].goalTry;
      // Shots after the goal were not played, so a demo of 3 that scores on the second is kept as
      // 2.
      cr.bestSeries.assign(demos[k].series.begin(), demos[k].series.begin() + played[k].goalTry);
      cr.byDemo = true;
    }
  }

  // First tries: every aim in every case (not yet proven).
  std::vector<Job> jobs;
  std::vector<std::vector<Aim>> aimsOf(reports.size());
  for (size_t i = 0; i < reports.size(); ++i) {
    StageReport& r = reports[i];
    // Aims given in the options replace the grid; otherwise a swept stick gets moments to let go
    // and any other stick gets directions.
    aimsOf[i] = !options.aims.empty() ? options.aims
                : r.sweptAim      ? MomentsFor(options.coarse)
                                  : AimsFor(r.sectorSize, options.coarse);
    for (const CaseReport& c : r.cases)
      if (!c.byDemo)
        for (const Aim& aim : aimsOf[i]) jobs.push_back({r.position, c.where, {aim}});
  }
  const std::vector<JobResult> first = RunJobs(jobs, options);
  // Per case, the aims that missed (and stopped): the starts of longer series.
  std::map<std::pair<size_t, size_t>, std::vector<std::vector<Aim>>> missed;
  std::map<std::pair<size_t, size_t>, std::vector<std::string>> routes;  // one per first-try winner
  std::map<std::pair<size_t, size_t>, std::map<AimKey, bool>> scored;    // every first-try aim played
  // k counts through the jobs queued above, so the order and the byDemo test must stay the same as
  // there.
  for (size_t i = 0, k = 0; i < reports.size(); ++i)
    for (size_t c = 0; c < reports[i].cases.size(); ++c) {
      CaseReport& cr = reports[i].cases[c];
      if (cr.byDemo) continue;
      for (const Aim& aim : aimsOf[i]) {
        const JobResult& res = first[k++];
        ++cr.aimsTried;
        ++reports[i].shots;
        // Stored under the aim that was asked for, not the one released, because the later lookups
        // are made with aims of the grid.
        scored[{i, c}][KeyOf(aim)] = res.goalTry == 1;
        if (res.goalTry == 1) {
          cr.firstTry.push_back(res.played.empty() ? aim : res.played.front());
          // Added in the same step as the winner above; MeasureWinners pairs the two lists by
          // index.
          routes[{i, c}].push_back(res.route);
        } else if (res.neverStopped) {
          ++cr.neverStopped;
        } else {
          missed[{i, c}].push_back({aim});
        }
      }
      if (!cr.firstTry.empty()) {
        cr.fewestTries = 1;
        cr.bestSeries = {SafestAim(cr.firstTry, GridStep(reports[i].sectorSize, options.coarse))};
      }
    }
  // Proving asks no more than whether a win exists, so the extra games for kinds and forgiveness
  // are saved.
  if (!options.prove) MeasureWinners(reports, options, routes, scored);

  // Longer series where no single shot wins: a few missed starts, then every aim of the coarse grid.
  const size_t prefixes = options.coarse ? kPrefixesCoarse : kPrefixesFine;
  for (int depth = 2; depth <= options.maxTries; ++depth) {
    std::vector<Job> more;
    std::vector<std::pair<size_t, size_t>> owner;
    std::vector<std::vector<Aim>> series;
    for (size_t i = 0; i < reports.size(); ++i)
      for (size_t c = 0; c < reports[i].cases.size(); ++c) {
        const CaseReport& cr = reports[i].cases[c];
        // A case that has been won at a smaller depth is finished, so the depth at which a case is
        // first won is the fewest tries found.
        if (cr.fewestTries) continue;
        // The coarse grid is used here even in a fine run, as the aims are multiplied by the
        // number of starts.
        const std::vector<Aim> next = !options.aims.empty() ? options.aims
                                      : reports[i].sweptAim ? MomentsFor(true)
                                                            : AimsFor(reports[i].sectorSize, true);
        for (const std::vector<Aim>& start : Spread(missed[{i, c}], prefixes))
          for (const Aim& aim : next) {
            std::vector<Aim> s = start;
            s.push_back(aim);
            more.push_back({reports[i].position, cr.where, s});
            owner.push_back({i, c});
            series.push_back(s);
          }
      }
    // Stops when each case is won or has no missed series left to build on, without going through
    // the remaining depths.
    if (more.empty()) break;
    const std::vector<JobResult> results = RunJobs(more, options);
    std::map<std::pair<size_t, size_t>, std::vector<std::vector<Aim>>> stillMissed;
    for (size_t k = 0; k < results.size(); ++k) {
      CaseReport& cr = reports[owner[k].first].cases[owner[k].second];
      ++reports[owner[k].first].shots;
      // The first winning series in job order is kept, which makes the choice the same whatever
      // the threads did.
      if (results[k].goalTry == depth && !cr.fewestTries) {
        cr.fewestTries = depth;
        cr.bestSeries = results[k].played;
      } else if (results[k].goalTry == 0 && !results[k].neverStopped) {
        stillMissed[owner[k]].push_back(series[k]);
      }
    }
    // Series that missed at this depth are the starts for the next one, so they grow by one aim
    // each time.
    missed = std::move(stillMissed);
  }
  return reports;
}

// Finds stages easier than the one before, which are the places where the difficulty goes
// backwards: a share of 4% followed by 6.5% is a rise. The results are indices into `reports`, not
// stage positions.
std::vector<size_t> CurveRises(const std::vector<StageReport>& reports) {
  std::vector<size_t> rises;
  std::set<std::string> seen;
  for (size_t i = 0; i < reports.size(); ++i) {
    // Done for the first stage too, so that its kind counts as known from the second one on. A
    // stage that brings a new kind may be easier without being listed.
    const bool firstOfKind = seen.insert(reports[i].newestKind).second;
    if (i > 0 && !firstOfKind && reports[i].Difficulty() > reports[i - 1].Difficulty()) rises.push_back(i);
  }
  return rises;
}

std::vector<size_t> ShownWhole(const std::vector<StageReport>& reports) {
  std::vector<size_t> shown;
  for (size_t i = 0; i < reports.size(); ++i)
    if (reports[i].position >= 2 && reports[i].PreviewShows()) shown.push_back(i);
  return shown;
}

// Returns 0 when each case of each report has a win and 1 otherwise, which RunSolveStage uses as
// its exit code.
int PrintReports(std::ostream& out, const std::vector<StageReport>& reports) {
  std::vector<std::string> failures;
  for (const StageReport& r : reports) {
    char head[256];
    // Positions are printed from 1, as the user types them. The divisor is raised to at least 1
    // because a missing stage has no arrangements.
    std::snprintf(head, sizeof head, "%zu. %s (%s): %zu mirroring%s x %zu arrangement%s (of %zu draws), %s aim\n",
                  r.position + 1, r.name.c_str(), r.newestKind.c_str(), r.cases.size() / std::max<size_t>(r.arrangements, 1),
                  r.arrangements ? "s" : "", r.arrangements, r.arrangements == 1 ? "" : "s", r.arrangementDraws,
                  r.sectorSize == 1.f ? "free" : ("sectors of " + Degrees(r.sectorSize) + " deg").c_str());
    out << head;
    const float step = 0;  // filled per stage below
    (void)step;
    for (const CaseReport& c : r.cases) {
      char line[160];
      if (c.byDemo)
        std::snprintf(line, sizeof line, "   %s, arrangement %d: won by the demo in %d %s", MirroringName(c.where.mirroring).c_str(),
                      c.where.arrangement + 1, c.fewestTries, c.fewestTries == 1 ? "try" : "tries");
      else
        std::snprintf(line, sizeof line, "   %s, arrangement %d: %zu of %zu aims score first (%.1f%%), fewest tries %d",
                      MirroringName(c.where.mirroring).c_str(), c.where.arrangement + 1, c.firstTry.size(), c.aimsTried,
                      100 * c.Share(), c.fewestTries);
      out << line;
      if (c.neverStopped) out << ", " << c.neverStopped << " shots never stopped";
      out << "\n";
      // With free aim, directions up to 5 degrees apart are joined here, which keeps the line
      // short; a run such as 40-50 may hold gaps.
      if (!c.firstTry.empty()) out << "      first-try aims: " << DescribeAims(c.firstTry, r.sectorSize != 1.f ? r.sectorSize : 5.f) << "\n";
      if (!c.kinds.empty()) {
        out << "      " << c.kinds.size() << (c.kinds.size() == 1 ? " kind" : " kinds") << " of winning shot:";
        for (size_t k = 0; k < c.kinds.size(); ++k) {
          const WinKind& kind = c.kinds[k];
          char text[96];
          std::snprintf(text, sizeof text, "%zu aims, %.0f%% forgiving around %s", kind.aims, 100 * kind.forgiveness,
                        SeriesText({kind.centre}).c_str());
          out << (k ? "; " : " ") << (kind.route.empty() ? "straight in" : kind.route) << " (" << text << ")";
        }
        out << (c.previewShows ? "; the preview shows a winner whole" : "; no preview reaches the goal") << "\n";
      }
      if (c.fewestTries) out << "      best: " << SeriesText(c.bestSeries) << "\n";
      // The seed is part of the message because with it and the mirroring the same layout can be
      // loaded again.
      if (!c.fewestTries)
        failures.push_back(r.name + " (position " + std::to_string(r.position + 1) + "), mirroring " +
                           MirroringName(c.where.mirroring) + ", arrangement " + std::to_string(c.where.arrangement + 1) +
                           " (seed " + std::to_string(c.where.seed) + ")");
    }
    if (r.cases.empty()) failures.push_back(r.name + ": not in the stage list");
    char tail[200];
    // all_of is true for an empty list, hence the extra test for cases below; without it a missing
    // stage would be said to be won by its demo.
    const bool allByDemo = std::all_of(r.cases.begin(), r.cases.end(), [](const CaseReport& c) { return c.byDemo; });
    if (allByDemo && !r.cases.empty())
      std::snprintf(tail, sizeof tail, "   won by its demo in every case, in at most %d %s\n", r.FewestTries(),
                    r.FewestTries() == 1 ? "try" : "tries");
    else
      std::snprintf(tail, sizeof tail, "   difficulty: %.1f%% of aims score on the first try; fewest tries that win: %d\n",
                    100 * r.Difficulty(), r.FewestTries());
    out << tail;
    // Forgiveness and kinds were measured on first-try winners, so they are printed when one try
    // is enough in each case.
    if (!allByDemo && r.FewestTries() == 1) {
      std::snprintf(tail, sizeof tail, "   forgiveness %.0f%%, %zu %s of winning shot, %s; three stars up to try %d\n",
                    100 * r.Forgiveness(), r.WinKinds(), r.WinKinds() == 1 ? "kind" : "kinds",
                    r.PreviewShows() ? "the preview shows a winner whole" : "no preview reaches the goal",
                    r.ThreeStarTryies());
      out << tail;
    }
  }
  // The curve in list order, when there is one to read (a stage proven by its demo has no share).
  const bool measured = std::none_of(reports.begin(), reports.end(), [](const StageReport& r) {
    return std::any_of(r.cases.begin(), r.cases.end(), [](const CaseReport& c) { return c.byDemo; });
  });
  if (reports.size() > 1 && measured) {
    out << "curve (share of first-try aims, in list order):";
    std::set<std::string> seen;
    for (const StageReport& r : reports) {
      char point[48];
      // insert tells whether the kind is new, so the bar stands before the first stage of each
      // kind.
      std::snprintf(point, sizeof point, " %s%.1f", seen.insert(r.newestKind).second ? "|" : "", 100 * r.Difficulty());
      out << point;
    }
    out << "  (| a new kind)\n";
    out << "forgiveness (in list order):";
    for (const StageReport& r : reports) {
      char point[48];
      std::snprintf(point, sizeof point, " %.0f%s", 100 * r.Forgiveness(), r.PreviewShows() ? "*" : "");
      out << point;
    }
    out << "  (* the preview shows a winner whole)\n";
    for (size_t i : CurveRises(reports))
      out << "  rises at " << i + 1 << ". " << reports[i].name << " (" << reports[i].newestKind << ")\n";
    for (size_t i : ShownWhole(reports))
      out << "  the preview shows a winner whole at " << reports[i].position + 1 << ". " << reports[i].name << "\n";
  }
  if (failures.empty()) {
    out << "every stage can be won\n";
    return 0;
  }
  out << "cannot be won:\n";
  for (const std::string& f : failures) out << "  " << f << "\n";
  return 1;
}

// Turns the solved series into the stage's demo timelines and plays the result once. It returns
// true only if that replay scores; the files written stay in place either way.
bool WriteDemo(std::ostream& out, const StageReport& report, const SolverOptions& options) {
  const CaseReport* plain = nullptr;
  for (const CaseReport& c : report.cases)
    if (c.where.mirroring == GameMovementStatus::HorNoVerNo && c.where.arrangement == 0) plain = &c;
  // The demo is made from the unmirrored stage with its first arrangement, so a run limited to
  // other mirrorings cannot write one.
  if (!plain || !plain->fewestTries) {
    out << report.name << ": no winning series unmirrored, no demo written\n";
    return false;
  }
  // The demo's shot is played mirrored wherever the stage is: where one first shot scores in every
  // mirroring of the first arrangement, the safest of those is the demo.
  std::vector<Aim> series = plain->bestSeries;
  // First shots that score in each mirroring of the first arrangement, given in unmirrored
  // directions.
  std::vector<Aim> everywhere;
  for (const Aim& aim : plain->firstTry) {
    bool all = true;
    for (const CaseReport& c : report.cases)
      if (c.where.arrangement == 0 && !c.byDemo) {
        const Aim there = Mirrored(aim, c.where.mirroring);
        all = all && std::any_of(c.firstTry.begin(), c.firstTry.end(), [&](const Aim& a) {
                // The directions went through mirroring and rounding, so they are compared with a
                // little room.
                return std::fabs(a.degrees - there.degrees) < 0.01f && a.strength == there.strength && a.delay == there.delay;
              });
      }
    if (all) everywhere.push_back(aim);
  }
  // A single shot good in each mirroring replaces the series found for the plain case; without
  // one, that series stays.
  if (!everywhere.empty()) series = {SafestAim(everywhere, GridStep(report.sectorSize, options.coarse))};
  RegisterStageTypes();
  if (std::error_code ec; !std::filesystem::is_directory(options.assetDir.empty() ? Application::DefaultAssetDir()
                                                                                 : options.assetDir, ec)) {
    out << report.name << ": demos are written into a content folder, not a pack; no demo written\n";
    return false;
  }
  const std::filesystem::path dataDir =
      std::filesystem::temp_directory_path() / ("rr-solver-demo-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dataDir);
  std::filesystem::create_directories(dataDir);
  bool scored = false;
  {
    // The files the stage's demo tries name.
    std::vector<std::filesystem::path> files;
    double startDelay = 0.5;
    {
      // Declared before the application and therefore destroyed after it, because the application
      // may write to the store until its end.
      engine::MemoryKeyValueStore memory;
      Application app({options.assetDir, dataDir});
      engine::SetActiveStore(&memory);
      // Falls back to the 0.5 above when there are no settings.
      if (AppSettings* s = AppSettings::GetSettings()) startDelay = s->TimelineStartDelay;
      DataLists* lists = DataLists::GetSettings();
      engine::Node* templ = lists && report.position < lists->AttackStages.size()
                                ? lists->AttackStages[report.position].Get()
                                : nullptr;
      const engine::Node* timelines = templ ? templ->FindChild("Timelines") : nullptr;
      for (size_t k = 0; timelines && k < series.size() && k < timelines->ChildCount(); ++k) {
        const auto* director = timelines->Children()[k]->GetComponent<engine::PlayableDirector>();
        const engine::TimelineAsset* asset = director ? director->Timeline.Get() : nullptr;
        // The timeline object is looked up among the loaded resources by its address, and the path
        // under which it was loaded leads to its file.
        for (const auto& [path, loaded] : app.Resources().Loaded())
          if (asset && loaded.get() == asset) files.push_back(app.Resources().Root() / (path + ".json"));
      }
    }
    // Tested before anything is written, so a stage with too few timelines keeps the files it has.
    if (files.size() < series.size()) {
      out << report.name << ": its \"Timelines\" node needs a try with a PlayableDirector and a timeline for each of "
          << series.size() << " tries; no demo written\n";
      std::filesystem::remove_all(dataDir);
      return false;
    }
    // The timeline starts after its own delay, which is taken off to meet the solver's moment: 1.1
    // - 0.5 = 0.6 s. It is not let below 0.2 s, where the Backswing marker stands.
    const double release = std::round(std::max(0.2, kReleaseAfterSeconds - startDelay) * 100) / 100;
    for (size_t k = 0; k < series.size(); ++k) {
      const Aim& aim = series[k];
      const engine::Vec2 drag = DragOf(aim);
      const double at = std::round((release + aim.delay) * 100) / 100;
      char text[640];
      if (aim.strength >= 1.f) {
        // A full pull: the automatic aim shows the path from the start, the release lets go.
        const float degrees = aim.degrees == 0 ? 360.f : aim.degrees;
        // The time and angle go out with %g, so 0.6 is written without trailing zeros. The quotes
        // and braces are part of the JSON, and the content loader has to be able to read it back.
        std::snprintf(text, sizeof text,
                      "{\n  \"type\": \"TimelineAsset\",\n  \"Tracks\": [\n    {\"Name\": \"Puck\", \"Kind\": \"Signal\", \"Markers\": [\n"
                      "      {\"Time\": 0, \"Method\": \"SetJoystickDegrees\", \"Argument\": %g},\n"
                      "      {\"Time\": 0.2, \"Method\": \"Backswing\"},\n"
                      "      {\"Time\": %g, \"Method\": \"PointerUp\"}]}\n  ]\n}\n",
                      std::round(degrees * 1000) / 1000, at);
      } else {
        // A shorter pull: dragged once (the path shows), then let go at the same point.
        char point[64];
        // The same point goes into both markers, so the shot that is let go is the one whose path
        // was shown.
        std::snprintf(point, sizeof point, "[%.4f, %.4f]", drag.x, drag.y);
        std::snprintf(text, sizeof text,
                      "{\n  \"type\": \"TimelineAsset\",\n  \"Tracks\": [\n    {\"Name\": \"Puck\", \"Kind\": \"Signal\", \"Markers\": [\n"
                      "      {\"Time\": 0.1, \"Method\": \"OnPointerDragEvent\", \"Argument\": %s},\n"
                      "      {\"Time\": %g, \"Method\": \"OnPointerUpEvent\", \"Argument\": %s}]}\n  ]\n}\n",
                      point, at, point);
      }
      // Opening the stream empties the existing file, so the stage's former timeline is replaced.
      std::ofstream file(files[k]);
      file << text;
      out << report.name << ": wrote " << files[k].filename().string() << " (" << SeriesText({series[k]})
          << ")\n";
    }
    // The demo, played as the game plays it, must score.
    engine::MemoryKeyValueStore memory;
    // A second application, started after the first one has ended, reads the files just written
    // and not the timelines loaded before.
    Application app({options.assetDir, dataDir});
    engine::SetActiveStore(&memory);
    app.Boot();
    app.RunHeadless(0.1);
    ChooseStage(app, report.position);
    const DemoOutcome demo = PlayDemo(app);
    scored = demo.goal;
    out << report.name << ": the written demo " << (scored ? "scores" : "does not score") << "\n";
  }
  std::filesystem::remove_all(dataDir);
  // The answer comes from the replay and not from the search, so a demo whose timing differs from
  // the solver's shot is found out here.
  return scored;
}

// Draws two rows of bars with one column per report: the difficulty above and the forgiveness
// below. There is no text in the picture; colour tells the kind, and black tells a stage with a
// case that was not won.
bool WritePlot(const std::filesystem::path& file, const std::vector<StageReport>& reports) {
  // A colour per kind, in the order the kinds come.
  static const uint8_t palette[][3] = {{120, 144, 156}, {66, 165, 245}, {38, 198, 218}, {102, 187, 106},
                                       {212, 225, 87},  {255, 202, 40}, {255, 112, 67},  {171, 71, 188},
                                       {121, 85, 72},   {236, 64, 122}, {92, 107, 192},  {0, 150, 136},
                                       {244, 67, 54}};
  const int bar = 14, gap = 4, margin = 20, height = 300, lower = 160;
  // Each stage takes 18 pixels, so 10 stages give 220; the picture itself is made at least 200
  // wide.
  const int width = margin * 2 + static_cast<int>(reports.size()) * (bar + gap);
  engine::PixelImage image;
  image.width = std::max(width, 200);
  image.height = height + margin * 2 + 24 + lower + margin + 40;
  // Four bytes per pixel, all 255: an opaque white ground.
  image.rgba.assign(static_cast<size_t>(image.width) * image.height * 4, 255);
  // Fills from x0, y0 up to but not including x1, y1, and cuts the rectangle to the picture, so
  // callers need not check the edges.
  auto fill = [&](int x0, int y0, int x1, int y1, const uint8_t* rgb) {
    for (int y = std::max(0, y0); y < std::min(image.height, y1); ++y)
      for (int x = std::max(0, x0); x < std::min(image.width, x1); ++x) {
        uint8_t* p = &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
        p[0] = rgb[0], p[1] = rgb[1], p[2] = rgb[2], p[3] = 255;
      }
  };
  double top = 0;
  for (const StageReport& r : reports) top = std::max(top, r.Difficulty());
  // Avoids dividing by zero when no stage has a scoring aim.
  if (top <= 0) top = 1;
  const uint8_t axis[3] = {60, 60, 60}, grid[3] = {225, 225, 225}, unsolved[3] = {0, 0, 0};
  for (int q = 1; q <= 4; ++q) fill(margin, margin + height - q * height / 4, width - margin, margin + height - q * height / 4 + 1, grid);
  const auto& kinds = ObstacleKinds();
  for (size_t i = 0; i < reports.size(); ++i) {
    const StageReport& r = reports[i];
    const size_t kind = static_cast<size_t>(std::find(kinds.begin(), kinds.end(), r.newestKind) - kinds.begin());
    // An unknown kind is found at the end of the list, and the limit then gives it the last colour
    // in place of reading past the palette.
    const uint8_t* colour = palette[std::min(kind, std::size(palette) - 1)];
    const int x = margin + static_cast<int>(i) * (bar + gap);
    // Scaled to the easiest stage: at a top of 10% a stage with 5% is 150 pixels high. Two pixels
    // at least, so a stage with 0 can still be seen.
    const int h = std::max(2, static_cast<int>(height * r.Difficulty() / top));
    fill(x, margin + height - h, x + bar, margin + height, r.Solvable() ? colour : unsolved);
    // Under the axis, the kind's colour again: where each new kind begins shows as a change.
    fill(x, margin + height + 6, x + bar, margin + height + 18, colour);
  }
  fill(margin, margin + height, width - margin, margin + height + 2, axis);
  // Below: the forgiveness (0 to 1), black-capped where the preview shows a winner whole, and a
  // dot under it per kind of winning shot.
  const int base = margin + height + 24 + margin + lower;
  for (int q = 1; q <= 4; ++q) fill(margin, base - q * lower / 4, width - margin, base - q * lower / 4 + 1, grid);
  const uint8_t mark[3] = {20, 20, 20};
  for (size_t i = 0; i < reports.size(); ++i) {
    const StageReport& r = reports[i];
    const size_t kind = static_cast<size_t>(std::find(kinds.begin(), kinds.end(), r.newestKind) - kinds.begin());
    const uint8_t* colour = palette[std::min(kind, std::size(palette) - 1)];
    const int x = margin + static_cast<int>(i) * (bar + gap);
    // Not scaled to the greatest value as above, so full height stands for a forgiveness of 1.
    const int h = std::max(2, static_cast<int>(lower * r.Forgiveness()));
    fill(x, base - h, x + bar, base, r.Solvable() ? colour : unsolved);
    if (r.PreviewShows()) fill(x, base - h - 5, x + bar, base - h, mark);
    // Six dots at most; the sixth ends 40 pixels below the foot of the bars and so stays in the
    // picture.
    for (size_t k = 0; k < std::min<size_t>(r.WinKinds(), 6); ++k)
      fill(x + 4, base + 6 + static_cast<int>(k) * 6, x + bar - 4, base + 10 + static_cast<int>(k) * 6, mark);
  }
  fill(margin, base, width - margin, base + 2, axis);
  return image.SavePng(file);
}

// Checks the whole command line before any stage is solved, since a run can be long. Results go to
// `out` and complaints to `err`.
int RunSolveStage(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  SolverOptions options;
  std::vector<size_t> positions;
  bool all = false, writeDemo = false;
  std::string plot;
  const char* usage =
      "usage: ricochet-rink solve-stage N... | --all [--coarse] [--prove] [--threads N] [--max-tries N]\n"
      "                   [--mirroring M] [--write-demo] [--plot FILE.png]\n"
      "       (N: position in the stage list, from 1; --threads 1 to 1024; --max-tries 1 to 1000;\n"
      "        options take their value as --name VALUE or --name=VALUE)\n";
  for (size_t i = 0; i < args.size(); ++i) {
    std::string a = args[i];
    std::optional<std::string> attached;
    // For "--threads=4" this leaves "--threads" in `a` and "4" in `attached`; an argument without
    // "=" keeps `attached` empty.
    if (auto split = SplitAttachedValue(a)) std::tie(a, attached) = *split;
    // Prints the complaint and hands back the exit code, so a caller can report and leave in one
    // return.
    auto bad = [&](const std::string& line) {
      err << "solve-stage: " << line << "\n";
      return kExitBadArgument;
    };
    if ((a == "--help" || a == "-h") && !attached) {
      out << usage << kExitCodesHelp;
      return 0;
    }
    if (a == "--all" || a == "--coarse" || a == "--write-demo" || a == "--prove") {
      if (attached) return bad(a + " takes no value");
      (a == "--all" ? all : a == "--coarse" ? options.coarse : a == "--write-demo" ? writeDemo : options.prove) = true;
    } else if (a == "--threads" || a == "--plot" || a == "--max-tries" || a == "--mirroring") {
      if (!attached && i + 1 >= args.size()) return bad(a + " needs a value");
      // The separate form takes the next argument and moves i past it, so that it is not read as
      // an option or a position.
      const std::string v = attached ? *attached : args[++i];
      long number = 0;
      if (a == "--plot") {
        if (v.empty()) return bad("--plot: empty, name a file");
        if (std::string why = WhyFileCannotBeWritten(v); !why.empty()) return bad("--plot " + v + ": " + why);
        plot = v;
      } else if (a == "--mirroring") {
        const auto m = engine::ParseEnum<GameMovementStatus>(v);
        if (!m) return bad("--mirroring " + v + ": HorNoVerNo, HorYesVerNo, HorNoVerYes or HorYesVerYes");
        // Each use adds one more, so several mirrorings can be named; with none the list stays
        // empty and SolveStages takes all four.
        options.mirrorings.push_back(*m);
      } else if (a == "--threads") {
        if (!ParseDecimal(v, 1, 1024, number)) return bad("--threads " + v + ": not a count of threads from 1 to 1024");
        options.threads = static_cast<int>(number);
      } else {
        if (!ParseDecimal(v, 1, 1000, number)) return bad("--max-tries " + v + ": not a count of tries from 1 to 1000");
        options.maxTries = static_cast<int>(number);
      }
    } else if (long n = 0; !a.empty() && a[0] != '-' && !attached) {
      if (!ParseDecimal(a, 1, 100000, n)) return bad(a + ": not a stage position (1, 2, ... as the stage list shows them)");
      // The user counts from 1 and the code from 0.
      positions.push_back(static_cast<size_t>(n - 1));
    } else {
      err << "solve-stage: unknown argument '" << args[i] << "'\n" << usage;
      return kExitBadArgument;
    }
  }
  if (!all && positions.empty()) {
    err << "solve-stage: name a stage (its position in the list, from 1) or --all\n";
    return kExitBadArgument;
  }
  // --all goes before any positions named beside it: an empty list is how SolveStages is told to
  // take the whole list.
  if (all) positions.clear();
  engine::Logger::SetEcho(false);
  if (!positions.empty()) {
    // A position past the list is a bad argument, as --stage's is, not a stage that failed.
    RegisterStageTypes();
    size_t count = 0;
    {
      // The Runner lives in its own block so that its game and folder are gone before SolveStages
      // makes one with the same index.
      Runner reader(options, 0);
      const DataLists* lists = DataLists::GetSettings();
      count = lists ? lists->AttackStages.size() : 0;
    }
    for (size_t p : positions)
      if (p >= count) {
        err << "solve-stage: " << p + 1 << ": out of range, there are " << count << " stages (1 to " << count << ")\n";
        return kExitBadArgument;
      }
  }
  const auto wallStart = std::chrono::steady_clock::now();
  const std::clock_t cpuStart = std::clock();
  const std::vector<StageReport> reports = SolveStages(positions, options);
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  // std::clock counts processor time and not time passed, so with several threads it can be well
  // above the wall time.
  const double cpu = double(std::clock() - cpuStart) / CLOCKS_PER_SEC;
  int code = PrintReports(out, reports);
  size_t shots = 0;
  for (const StageReport& r : reports) shots += r.shots;
  char timing[200];
  std::snprintf(timing, sizeof timing, "%zu shots in %.1f s (%.1f CPU s, %d threads, %.0f shots per CPU second)\n", shots,
                wall, cpu, ThreadCount(options, shots), cpu > 0 ? shots / cpu : 0.0);
  out << timing;
  if (writeDemo)
    for (const StageReport& r : reports)
      if (!WriteDemo(out, r, options)) code = 1;
  if (!plot.empty()) {
    if (WritePlot(plot, reports)) out << "plot written to " << plot << "\n";
    else {
      err << "solve-stage: could not write " << plot << "\n";
      // The reports are already printed at this point, so a lost plot costs nothing but the exit
      // code.
      code = 1;
    }
  }
  return code;
}

}  // namespace rr
