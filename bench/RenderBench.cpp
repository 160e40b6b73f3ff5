// Drawing costs with SDL's software renderer at the full 1080 x 1920 canvas: one frame of a
// game-like scene (per-frame percentiles over repetitions of single frames), and the time from
// starting SDL to the first frame on screen.
#include <benchmark/benchmark.h>

#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

#include "RenderScene.h"
#include "engine/platform/SdlApp.h"
#include "engine/render/SdlRenderer.h"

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
  FrameScene() {
    HeadlessSdl();
    TTF_Init();
    sprites = rr_bench::BuildGameFrame(world);
    renderer = engine::SdlRenderer::CreateOffscreen(engine::kCanvasWidth, engine::kCanvasHeight, RR_ASSET_DIR);
    renderer->Draw(world);  // pictures rasterised and text rendered once, as after the first frame
    puck = world.FindNode("Puck");
  }
  engine::World world;
  std::unique_ptr<engine::SdlRenderer> renderer;
  engine::Node* puck = nullptr;
  int sprites = 0;
};

// One repetition is one frame, so the statistics below are per-frame percentiles.
void BM_DrawGameFrame1080x1920(benchmark::State& state) {
  static FrameScene scene;
  float t = 0;
  for (auto _ : state) {
    // The puck moves, as it would: nothing is cached between frames but the pictures.
    t += 0.016f;
    scene.puck->SetLocalPosition({-1.5f + std::sin(t) * 0.5f, -5.f + t * 0.01f, 0});
    scene.renderer->Draw(scene.world);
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

// From SDL starting to the first frame drawn: libraries, window or offscreen target, the scene
// built and its pictures rasterised at screen size, one frame through the world.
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
      engine::World world;
      app.Attach(world);
      rr_bench::BuildGameFrame(world);
      world.Frame(1.f / 60);
      const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      state.SetIterationTime(seconds);
      app.Detach(world);
    }
  }
}
void BM_StartupToFirstFrameOffscreen(benchmark::State& state) { StartupToFirstFrame(state, true); }
void BM_StartupToFirstFrameWindow(benchmark::State& state) { StartupToFirstFrame(state, false); }
BENCHMARK(BM_StartupToFirstFrameOffscreen)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(5);
BENCHMARK(BM_StartupToFirstFrameWindow)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(5);

}  // namespace
