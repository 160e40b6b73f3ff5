// Frames of play as a person sees them: a stage demo at 60 frames a second with SDL's software
// renderer, from the aim through the shot, the flight, the goal and the close-up to the result
// card, each frame timed whole (the game's update, the drawing and the present), a frame begun
// every sixtieth of a second. Per phase, the
// median, the 99th percentile and the worst frame in milliseconds. Run pinned to one core
// (taskset -c 2 rr_bench --benchmark_filter=PlayFrames) for the figures that count.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "RenderScene.h"
#include "StageVerifier.h"
#include "config/DataLists.h"
#include "engine/core/World.h"
#include "gameplay/camera/CameraContoller.h"
#include "gameplay/stage/Game.h"
#include "gameplay/puck/Puck.h"

namespace {

enum Phase { kAim, kFlight, kCloseUp, kCard, kPhases };
constexpr std::array<const char*, kPhases> kPhaseNames{"aim", "flight", "closeup", "card"};

// The stages played: the simplest, the busiest (most pieces on the ice, spinners and skaters),
// and one mirrored both ways, so the close-up looks at a mirrored figure.
struct PlayedStage {
  const char* name;
  bool mirrored;
};
constexpr std::array<PlayedStage, 3> kStages{{{"Stage 1", false}, {"Stage 19", false}, {"Stage 14", true}}};

Phase PhaseNow(rr::GameManager& gm, engine::World& world) {
  if (gm.GetState() != rr::AppState::StageDemo) {
    const rr::CameraContoller* camera = rr::CameraContoller::OfMainCamera(&world);
    return camera && camera->IsMoveToObject() ? kCloseUp : kCard;
  }
  // From the shot on (the puck moving, then the goal) until the stage ends.
  auto* game = rr::Game::InstanceIfAny();
  auto* attack = dynamic_cast<rr::Attack*>(game);
  rr::Puck* puck = attack ? attack->CurrentPuck() : nullptr;
  return !puck || puck->IsStartCheckStop() || puck->IsHinted() ? kFlight : kAim;
}

void BM_PlayFrames(benchmark::State& state) {
  const PlayedStage& played = kStages[static_cast<size_t>(state.range(0))];
  const int height = static_cast<int>(state.range(1)), width = height * 9 / 16;
  rr_bench::FrameScene& scene = rr_bench::Scene();
  rr::GameManager* gm = rr::GameManager::InstanceIfAny();
  rr::DataLists* lists = rr::DataLists::GetSettings();
  auto renderer = rr_bench::MakeRenderer(scene.app, width, height, true);
  if (!scene.puck || !gm || !lists || !renderer) {
    state.SkipWithError("the game did not start");
    return;
  }
  size_t position = lists->AttackStages.size();
  for (size_t i = 0; i < lists->AttackStages.size(); ++i)
    if (lists->AttackStages[i] && lists->AttackStages[i]->Name() == played.name) position = i;
  if (position == lists->AttackStages.size()) {
    state.SkipWithError("no such stage");
    return;
  }
  state.SetLabel(std::string(played.name) + (played.mirrored ? " mirrored" : ""));
  engine::World& world = scene.app.World();
  constexpr float kStep = 1.f / 60;
  std::array<std::vector<double>, kPhases> times;
  bool scored = true;
  for (auto _ : state) {
    if (played.mirrored) rr::Game::ForcedMovementStatus = rr::GameMovementStatus::HorYesVerYes;
    rr::ChooseStage(scene.app, position);
    gm->GoToState(rr::AppState::StageDemo, true, 0);
    world.AddSystem(renderer.get());
    // Frames until the demo ends (or half a minute), then the result card for four seconds.
    int frames = 0, after = 0;
    // Paced as on screen: a frame starts every sixtieth of a second, so what runs off the frame
    // (sharpening pictures) has the time between frames, as it would.
    auto next = std::chrono::steady_clock::now();
    while (frames < 60 * 30 && after < 240) {
      std::this_thread::sleep_until(next);
      const auto t0 = std::chrono::steady_clock::now();
      next = std::max(next, t0) + std::chrono::microseconds(16667);
      world.Frame(kStep);
      const auto t1 = std::chrono::steady_clock::now();
      const Phase phase = PhaseNow(*gm, world);
      times[phase].push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
      ++frames;
      if (gm->GetState() != rr::AppState::StageDemo) ++after;
    }
    world.RemoveSystem(renderer.get());
    rr::Game::ForcedMovementStatus.reset();
    scored = scored && gm->GetState() == rr::AppState::StageClear;
  }
  if (!scored) state.SkipWithError("the demo did not score");
  std::vector<double> all;
  for (int p = 0; p < kPhases; ++p) {
    const std::string name = kPhaseNames[p];
    state.counters["p50_" + name + "_ms"] = rr_bench::Percentile(times[p], 0.5);
    state.counters["p99_" + name + "_ms"] = rr_bench::Percentile(times[p], 0.99);
    state.counters["max_" + name + "_ms"] = rr_bench::Percentile(times[p], 1.0);
    state.counters["frames_" + name] = static_cast<double>(times[p].size());
    all.insert(all.end(), times[p].begin(), times[p].end());
  }
  long over = 0;
  for (double t : all) over += t > (height > 1920 ? 8.0 : 4.0);
  state.counters["frames_over_budget"] = static_cast<double>(over);
  state.counters["rasterisations"] = renderer->Sprites().Rasterisations();
  state.counters["turns_made"] = renderer->Sprites().TurnsMade();
}
BENCHMARK(BM_PlayFrames)
    ->ArgNames({"stage", "height"})
    ->ArgsProduct({{0, 1, 2}, {1920, 3840}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
