// Drawing costs with SDL's software renderer at the full 1080 x 1920 canvas: one frame of the game
// scene with the first stage loaded and the user aiming, and of a busier stage with figures on the
// move (per-frame percentiles over repetitions of single frames), and the time from starting SDL
// to the first frame of that stage on screen.
#include <benchmark/benchmark.h>

#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "RenderScene.h"
#include "engine/platform/SdlApp.h"
#include "engine/render/SdlRenderer.h"
#include "gameplay/Game.h"

namespace {

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t i = std::min(v.size() - 1, static_cast<size_t>(p * (v.size() - 1) + 0.5));
  return v[i];
}

void HeadlessSdl() {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
}

struct FrameScene {
  FrameScene() : app({{}, rr_bench::ScratchDataDir("frame")}) {
    HeadlessSdl();
    TTF_Init();
    puck = rr_bench::EnterFirstStageAiming(app, [this](double s) { app.RunHeadless(s); });
    renderer = engine::SdlRenderer::CreateOffscreen(engine::kCanvasWidth, engine::kCanvasHeight, RR_ASSET_DIR);
    renderer->Draw(app.World());  // pictures rasterised and text rendered once, as after the first frame
  }
  rr::Application app;
  std::unique_ptr<engine::SdlRenderer> renderer;
  rr::Puck* puck = nullptr;
};

// One game for the drawing cases: a process keeps one game world.
FrameScene& Scene() {
  static FrameScene scene;
  return scene;
}

// One repetition is one frame, so the statistics below are per-frame percentiles.
void BM_DrawGameFrame1080x1920(benchmark::State& state) {
  FrameScene& scene = Scene();
  if (!scene.puck) {
    state.SkipWithError("the first stage did not start");
    return;
  }
  for (auto _ : state) {
    // The game goes on between frames (the preview steps the physics ahead, the HUD blinks), as it
    // would; only the drawing is timed. Nothing is cached between frames but the pictures.
    state.PauseTiming();
    scene.app.World().Frame(1.f / 120);
    state.ResumeTiming();
    scene.renderer->Draw(scene.app.World());
  }
  state.counters["sprites"] = scene.renderer->Stats().sprites;
  state.counters["lines"] = scene.renderer->Stats().lines;
  state.counters["texts"] = scene.renderer->Stats().texts;
}
BENCHMARK(BM_DrawGameFrame1080x1920)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(300)
    ->ReportAggregatesOnly(true)
    ->ComputeStatistics("p50", [](const std::vector<double>& v) { return Percentile(v, 0.50); })
    ->ComputeStatistics("p90", [](const std::vector<double>& v) { return Percentile(v, 0.90); })
    ->ComputeStatistics("p99", [](const std::vector<double>& v) { return Percentile(v, 0.99); })
    ->ComputeStatistics("max", [](const std::vector<double>& v) { return Percentile(v, 1.0); });

// A busy stage: the first stage with its arena, boards and ads, two moving skaters and a rotating
// bar driven by their own components, and a spinning figure turned a little every frame as a
// user's drag would, so their parts are drawn at new places and angles each frame while the user
// aims.
struct BusyScene {
  explicit BusyScene(FrameScene& plain) : scene(plain) {
    if (!scene.puck) return;
    engine::Node* objects = rr::Game::InstanceIfAny()->GetNode()->FindChild("Objects");
    const struct {
      const char* prefab;
      engine::Vec2 at;
    } pieces[] = {{"Prefabs/Moving Skater", {-3, 1}},
                  {"Prefabs/Moving Skater", {-1, -2}},
                  {"Prefabs/Rotating Bar", {2, 3}},
                  {"Prefabs/Spinning Skater", {2, -1}}};
    for (const auto& piece : pieces) {
      engine::Node* prefab = scene.app.Resources().LoadPrefab(piece.prefab);
      if (!objects || !prefab) continue;
      engine::Node* node = scene.app.World().Instantiate(*prefab, objects);
      node->SetPosition({piece.at.x, piece.at.y, 0});
      movers.push_back(engine::Ref<engine::Node>(node));
    }
    scene.renderer->Draw(scene.app.World());
  }
  void Move() {
    if (engine::Node* spinner = movers.back().Get()) spinner->SetRotation(spinner->Rotation() + 3);
  }
  FrameScene& scene;
  std::vector<engine::Ref<engine::Node>> movers;
};

void BM_DrawBusyStageFrame1080x1920(benchmark::State& state) {
  static BusyScene busy(Scene());
  if (busy.movers.size() < 4) {
    state.SkipWithError("the busy stage did not start");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    busy.Move();
    busy.scene.app.World().Frame(1.f / 120);
    state.ResumeTiming();
    busy.scene.renderer->Draw(busy.scene.app.World());
  }
  state.counters["sprites"] = busy.scene.renderer->Stats().sprites;
}
BENCHMARK(BM_DrawBusyStageFrame1080x1920)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(300)
    ->ReportAggregatesOnly(true)
    ->ComputeStatistics("p50", [](const std::vector<double>& v) { return Percentile(v, 0.50); })
    ->ComputeStatistics("p90", [](const std::vector<double>& v) { return Percentile(v, 0.90); })
    ->ComputeStatistics("p99", [](const std::vector<double>& v) { return Percentile(v, 0.99); })
    ->ComputeStatistics("max", [](const std::vector<double>& v) { return Percentile(v, 1.0); });

// From SDL starting to the first frame of the stage drawn: libraries, window or offscreen target,
// the game's content loaded, the start flow run to the first stage, its pictures rasterised at
// screen size, one frame through the world.
void StartupToFirstFrame(benchmark::State& state, bool offscreen) {
  HeadlessSdl();
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    {
      engine::SdlApp app;
      engine::AppOptions options;
      options.offscreen = offscreen;
      options.sound = false;
      options.assetRoot = RR_ASSET_DIR;
      options.windowHeight = 960;
      if (!app.Init(options)) {
        state.SkipWithError("SDL did not start");
        return;
      }
      rr::Application game({{}, rr_bench::ScratchDataDir("startup")});
      app.Attach(game.World());
      // The way there is not drawn: the figure is the first frame of the stage itself.
      rr_bench::EnterFirstStageAiming(game, [&](double s) { app.Advance(game.World(), s); });
      game.World().Frame(1.f / 60);
      const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      state.SetIterationTime(seconds);
      app.Detach(game.World());
    }
  }
}
void BM_StartupToFirstFrameOffscreen(benchmark::State& state) { StartupToFirstFrame(state, true); }
void BM_StartupToFirstFrameWindow(benchmark::State& state) { StartupToFirstFrame(state, false); }
BENCHMARK(BM_StartupToFirstFrameOffscreen)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(5);
BENCHMARK(BM_StartupToFirstFrameWindow)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(5);

}  // namespace
