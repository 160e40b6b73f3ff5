/*
 * Runs the whole application headless and plays each listed stage's demo, writing one result line
 * per stage. VerifyStages sets up a temporary data folder, boots the application, then for each
 * stage checks its sprites, selects it with ChooseStage and plays it with PlayDemo. The stage is
 * passed on through the GameManager's state, so ChooseStage has to come before PlayDemo. Missing
 * sprites and demos without a goal both make the final result 1.
 */
#include "gameplay/StageVerifier.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <ostream>
#include <string>

#include "Application.h"
#include "config/DataLists.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Resources.h"
#include "flow/AppTypes.h"
#include "flow/GameManager.h"
#include "gameplay/Game.h"
#include "gameplay/StageTypes.h"

namespace rr {
namespace {

// Longer than any demo may take: every try's wait, shot and slide.
constexpr double kStageLimitSeconds = 120;

bool StageEnded(const GameManager& gm) {
  return gm.GetState() == AppState::StageClear || gm.GetState() == AppState::StageFailed;
}

// The file a loaded template came from.
std::string FileOf(const engine::Resources& resources, const engine::Node* templ) {
  // Loaded assets are keyed by path without the extension, so the template is found by comparing
  // pointers. One that is not in the table is reported by its node name.
  for (const auto& [path, asset] : resources.Loaded())
    if (asset.get() == templ) return path + ".json";
  return templ->Name();
}

// A picture a stage names that is not among the sprites would only show as a hole on screen
// (and a warning once drawn): each one is a line naming the stage's file and the missing one.
int ReportMissingSprites(const engine::Resources& resources, const engine::Node& templ, std::ostream& out) {
  int missing = 0;
  for (const engine::Component* c : templ.GetComponentsInChildren<engine::Component>(true)) {
    // Reading the field through reflection covers any component with a "Sprite" field, whatever
    // its type. Values that are not strings, or are empty, name no picture and are skipped.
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

}  // namespace

void ChooseStage(Application& app, size_t position) {
  GameManager* gm = GameManager::Instance();
  if (!gm) return;
  // The game state is entered by way of stage selection, with the zero-based list position as its
  // argument. Each change gets a short headless run before the next request.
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

int VerifyStages(std::ostream& out, const std::filesystem::path& assetDir) {
  RegisterStageTypes();
  // The process id keeps simultaneous runs out of each other's data; leftovers under a reused id
  // are removed first.
  const std::filesystem::path dataDir =
      std::filesystem::temp_directory_path() / ("rr-verify-stages-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dataDir);
  std::filesystem::create_directories(dataDir);
  int failed = 0;
  {
    // The inner scope destroys the application before its data folder is deleted below.
    Application app({assetDir, dataDir});
    app.Boot();
    app.RunHeadless(0.1);
    GameManager* gm = GameManager::Instance();
    DataLists* lists = DataLists::GetSettings();
    if (!gm || !lists || lists->AttackStages.empty()) {
      out << "no controller or no stages to verify\n";
      failed = 1;
    }
    // The pointers are tested here too, since the check above only reports the problem and carries
    // on.
    for (size_t i = 0; gm && lists && i < lists->AttackStages.size(); ++i) {
      engine::Node* templ = lists->AttackStages[i].Get();
      const std::string name = templ ? templ->Name() : "(missing)";
      if (templ && ReportMissingSprites(app.Resources(), *templ, out) > 0) ++failed;
      ChooseStage(app, i);
      const DemoOutcome demo = PlayDemo(app);
      char seconds[32];
      std::snprintf(seconds, sizeof seconds, "%.2f", demo.gameSeconds);
      out << (i + 1) << ". " << name << ": " << (demo.goal ? "goal" : demo.ended ? "miss" : "no outcome") << ", "
          << demo.tries << (demo.tries == 1 ? " try, " : " tries, ") << seconds << " s\n";
      // A stage with missing sprites and no goal counts twice, which is harmless because only zero
      // or nonzero matters.
      if (!demo.goal) ++failed;
    }
  }
  std::filesystem::remove_all(dataDir);
  return failed ? 1 : 0;
}

}  // namespace rr
