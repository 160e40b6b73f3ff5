#include "StageVerifier.h"

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <ostream>
#include <optional>
#include <string>
#include <cerrno>
#include <cstdlib>

#include "Application.h"
#include "config/DataLists.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Resources.h"
#include "core/AppTypes.h"
#include "flow/GameManager.h"
#include "gameplay/stage/Game.h"
#include "gameplay/stage/StageTypes.h"

namespace rr {
namespace {

// Longer than any demo may take: every try's wait, shot and slide.
constexpr double kStageLimitSeconds = 120;
constexpr const char* kTempPrefix = "rr-verify-stages-";

volatile std::sig_atomic_t interrupted = 0;

// A temporary save folder of its own, removed when it goes out of scope.
class TempDataDir {
 public:
  TempDataDir() {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path temp = fs::temp_directory_path(ec);
    // Folders of runs that were killed: their process is gone.
    for (const auto& entry : fs::directory_iterator(temp, ec)) {
      const std::string name = entry.path().filename().string();
      if (!name.starts_with(kTempPrefix)) continue;
      const long pid = std::atol(name.c_str() + std::char_traits<char>::length(kTempPrefix));
      if (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) fs::remove_all(entry.path(), ec);
    }
    path = temp / (kTempPrefix + std::to_string(::getpid()));
    fs::remove_all(path, ec);
    fs::create_directories(path, ec);
  }
  ~TempDataDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  TempDataDir(const TempDataDir&) = delete;
  TempDataDir& operator=(const TempDataDir&) = delete;

  std::filesystem::path path;
};

// Interrupts stop the run between stages, so the temporary folder is still removed.
class InterruptGuard {
 public:
  InterruptGuard() {
    interrupted = 0;
    previousInt_ = std::signal(SIGINT, [](int) { interrupted = 1; });
    previousTerm_ = std::signal(SIGTERM, [](int) { interrupted = 1; });
  }
  ~InterruptGuard() {
    std::signal(SIGINT, previousInt_);
    std::signal(SIGTERM, previousTerm_);
  }
  InterruptGuard(const InterruptGuard&) = delete;
  InterruptGuard& operator=(const InterruptGuard&) = delete;

 private:
  void (*previousInt_)(int);
  void (*previousTerm_)(int);
};

bool StageEnded(const GameManager& gm) {
  return gm.GetState() == AppState::StageClear || gm.GetState() == AppState::StageFailed;
}

// The file a loaded template came from.
std::string FileOf(const engine::Resources& resources, const engine::Node* templ) {
  for (const auto& [path, asset] : resources.Loaded())
    if (asset.get() == templ) return path + ".json";
  return templ->Name();
}

// A picture a stage names that is not among the sprites would only show as a hole on screen
// (and a warning once drawn): each one is a line naming the stage's file and the missing one.
int ReportMissingSprites(const engine::Resources& resources, const engine::Node& templ, std::ostream& out) {
  int missing = 0;
  for (const engine::Component* c : templ.GetComponentsInChildren<engine::Component>(true)) {
    const engine::FieldInfo* field = c->Type().FindField("Sprite");
    const engine::Json value = field ? field->write(*c) : engine::Json();
    if (!value.is_string() || value.get<std::string>().empty()) continue;
    const std::string name = value.get<std::string>();
    if (resources.Exists("Sprites/" + name + ".svg") || resources.Exists("Sprites/" + name + ".png")) continue;
    out << FileOf(resources, &templ) << ": '" << c->GetNode()->Path() << "' names sprite '" << name
        << "', but there is no Sprites/" << name << ".svg or .png\n";
    ++missing;
  }
  return missing;
}

// A sound a piece names that is not among the clips would only be silence: each one is a line
// naming the stage's file and the missing clip.
int ReportMissingSounds(const engine::Resources& resources, const engine::Node& templ, std::ostream& out) {
  int missing = 0;
  for (const engine::Component* c : templ.GetComponentsInChildren<engine::Component>(true)) {
    const engine::FieldInfo* field = c->Type().FindField("Sound");
    const engine::Json value = field ? field->write(*c) : engine::Json();
    if (!value.is_string() || value.get<std::string>().empty()) continue;
    const std::string name = value.get<std::string>();
    if (resources.Exists("Sounds/" + name + ".wav") || resources.Exists("Sounds/" + name + ".ogg")) continue;
    out << FileOf(resources, &templ) << ": '" << c->GetNode()->Path() << "' names sound '" << name
        << "', but there is no Sounds/" << name << ".wav or .ogg\n";
    ++missing;
  }
  return missing;
}

}  // namespace

void ChooseStage(Application& app, size_t position) {
  GameManager* gm = GameManager::Instance();
  if (!gm) return;
  gm->GoToState(AppState::StageSelection, true, 0);
  app.RunHeadless(0.1);
  gm->GoToState(AppState::Game, true, static_cast<int>(position));
  app.RunHeadless(0.1);
}

DemoOutcome PlayDemo(Application& app) {
  DemoOutcome outcome;
  GameManager* gm = GameManager::Instance();
  if (!gm) return outcome;
  engine::World& world = app.World();
  const float step = world.Time().fixedDeltaTime;
  gm->GoToState(AppState::StageDemo, true, 0);
  const double start = world.Time().gameTime;
  world.Frame(step);  // the demo's scene load
  while (!StageEnded(*gm) && world.Time().gameTime - start < kStageLimitSeconds) world.Frame(step);
  outcome.ended = StageEnded(*gm);
  outcome.goal = gm->GetState() == AppState::StageClear;
  Game* game = Game::InstanceIfAny();
  outcome.tries = game ? game->CurrentTry() : 0;
  outcome.gameSeconds = world.Time().gameTime - start;
  return outcome;
}

int VerifyStages(std::ostream& out, const std::filesystem::path& assetDir, const std::filesystem::path& dataDir) {
  RegisterStageTypes();
  InterruptGuard interrupts;  // first, so no interrupt comes between making the folder and its guard
  std::optional<TempDataDir> temp;
  if (dataDir.empty()) temp.emplace();
  int failed = 0;
  {
    Application app({assetDir, temp ? temp->path : dataDir});
    app.Boot();
    app.RunHeadless(0.1);
    GameManager* gm = GameManager::Instance();
    DataLists* lists = DataLists::GetSettings();
    if (!gm || !lists || lists->AttackStages.empty()) {
      out << "no controller or no stages to verify\n";
      failed = 1;
    }
    for (size_t i = 0; gm && lists && i < lists->AttackStages.size(); ++i) {
      if (interrupted) {
        out << "interrupted\n";
        return 130;
      }
      engine::Node* templ = lists->AttackStages[i].Get();
      const std::string name = templ ? templ->Name() : "(missing)";
      if (templ && ReportMissingSprites(app.Resources(), *templ, out) + ReportMissingSounds(app.Resources(), *templ, out) > 0)
        ++failed;
      ChooseStage(app, i);
      const DemoOutcome demo = PlayDemo(app);
      char seconds[32];
      std::snprintf(seconds, sizeof seconds, "%.2f", demo.gameSeconds);
      out << (i + 1) << ". " << name << ": " << (demo.goal ? "goal" : demo.ended ? "miss" : "no outcome") << ", "
          << demo.tries << (demo.tries == 1 ? " try, " : " tries, ") << seconds << " s" << std::endl;
      if (!demo.goal) ++failed;
      if (!out) return 1;  // nobody can read the rest (a full disk, a closed pipe); the caller says so
    }
  }
  return failed ? 1 : 0;
}

}  // namespace rr
