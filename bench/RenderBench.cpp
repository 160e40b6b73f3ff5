// Drawing costs with SDL's software renderer: one frame of the game scene with the first stage
// loaded and the user aiming (at 1080 x 1920 and 2160 x 3840), and of a busier stage with figures
// on the move, each drawn with the static layer and without it in the same run; the game's memory
// over ten minutes of play; the time from starting SDL to the first frame of that stage on screen.
#include <benchmark/benchmark.h>

#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "RenderScene.h"
#include "StageVerifier.h"
#include "config/DataLists.h"
#include "engine/platform/SdlApp.h"
#include "engine/render/SdlRenderer.h"
#include "gameplay/stage/Game.h"

namespace {

using rr_bench::FrameScene;
using rr_bench::MakeRenderer;
using rr_bench::Percentile;
using rr_bench::Scene;

// A busy stage: the first stage with its arena, boards and ads, two moving skaters and a rotating
// bar driven by their own components, and a spinning figure turned a little every frame as a
// user's drag would, so their parts are drawn at new places and angles each frame while the user
// aims.
struct Movers {
  void Add(FrameScene& scene) {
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
      nodes.push_back(engine::Ref<engine::Node>(node));
    }
  }
  void Move() {
    if (engine::Node* spinner = nodes.back().Get()) spinner->SetRotation(spinner->Rotation() + 3);
  }
  std::vector<engine::Ref<engine::Node>> nodes;
};

double Ms(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Frames of the aiming stage drawn at width x height twice over, by a renderer drawing every
// picture one by one each frame ("before") and by one copying the static layer and redrawing
// only what changed ("after"; redrawn_share is the part of the output it drew a frame), the
// game going on between frames (the preview steps the physics ahead, the HUD blinks) as it
// would; only the drawing is timed. Per-frame percentiles and their ratios, after / before.
void FrameCase(benchmark::State& state, int width, int height, bool busy) {
  FrameScene& scene = Scene();
  if (!scene.puck) {
    state.SkipWithError("the first stage did not start");
    return;
  }
  static Movers movers;
  if (busy && movers.nodes.empty()) movers.Add(scene);
  if (busy && movers.nodes.size() < 4) {
    state.SkipWithError("the busy stage did not start");
    return;
  }
  auto before = MakeRenderer(scene.app, width, height, false), after = MakeRenderer(scene.app, width, height, true);
  if (!before || !after) {
    state.SkipWithError("no offscreen renderer");
    return;
  }
  // Pictures rasterised and text rendered once, as after the first frames.
  for (int i = 0; i < 3; ++i) before->Draw(scene.app.World()), after->Draw(scene.app.World());
  constexpr int kFrames = 300;
  std::vector<double> b, a;
  double redrawn = 0;  // the share of the output the "after" renderer drew, summed over frames
  for (auto _ : state) {
    for (int i = 0; i < kFrames; ++i) {
      if (busy) movers.Move();
      scene.app.World().Frame(1.f / 120);
      auto t0 = std::chrono::steady_clock::now();
      before->Draw(scene.app.World());
      auto t1 = std::chrono::steady_clock::now();
      after->Draw(scene.app.World());
      auto t2 = std::chrono::steady_clock::now();
      b.push_back(Ms(t1 - t0));
      a.push_back(Ms(t2 - t1));
      redrawn += static_cast<double>(after->RedrawnPixels()) / (static_cast<double>(width) * height);
    }
  }
  // Leave the game as it was for the other cases.
  if (busy) {
    for (auto& m : movers.nodes) scene.app.World().Destroy(m.Get());
    movers.nodes.clear();
    scene.app.World().Frame(1.f / 120);
  }
  state.counters["before_p50_ms"] = Percentile(b, 0.5);
  state.counters["before_p99_ms"] = Percentile(b, 0.99);
  state.counters["after_p50_ms"] = Percentile(a, 0.5);
  state.counters["after_p99_ms"] = Percentile(a, 0.99);
  state.counters["after_max_ms"] = Percentile(a, 1.0);
  state.counters["p50_ratio"] = Percentile(a, 0.5) / std::max(1e-9, Percentile(b, 0.5));
  state.counters["p99_ratio"] = Percentile(a, 0.99) / std::max(1e-9, Percentile(b, 0.99));
  state.counters["sprites"] = after->Stats().sprites;
  state.counters["layered"] = after->Stats().layered;
  state.counters["texts"] = after->Stats().texts;
  state.counters["layer_builds"] = after->LayerBuilds();
  state.counters["redrawn_share"] = redrawn / std::max<size_t>(1, a.size());
}

void BM_DrawGameFrame1080x1920(benchmark::State& state) { FrameCase(state, 1080, 1920, false); }
void BM_DrawGameFrame2160x3840(benchmark::State& state) { FrameCase(state, 2160, 3840, false); }
void BM_DrawBusyStageFrame1080x1920(benchmark::State& state) { FrameCase(state, 1080, 1920, true); }
BENCHMARK(BM_DrawGameFrame1080x1920)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_DrawGameFrame2160x3840)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_DrawBusyStageFrame1080x1920)->Unit(benchmark::kMillisecond)->Iterations(1);

// The game's own memory: the heap and anonymous mappings (no file behind them, so not the code
// or data of the system's libraries), in bytes.
long AnonymousBytes() {
  std::ifstream smaps("/proc/self/smaps");
  std::string line;
  bool own = false;
  long kb = 0;
  while (std::getline(smaps, line)) {
    if (!line.empty() && std::isxdigit(static_cast<unsigned char>(line[0])) && line.find('-') < line.find(' ')) {
      // "start-end perms offset dev inode [path]": anonymous when the path is empty or [heap].
      std::istringstream fields(line);
      std::string range, perms, offset, dev, inode, path;
      fields >> range >> perms >> offset >> dev >> inode >> path;
      own = path.empty() || path == "[heap]";
    } else if (own && line.rfind("Anonymous:", 0) == 0) {
      kb += std::atol(line.c_str() + 10);
    }
  }
  return kb * 1024;
}

// Ten minutes of play drawn at 1080 x 1920, 60 frames a second: every stage in turn, its demo
// played to the stage-end screen (close-up and card included), then the next. Reports the
// game's memory after the first minute (the caches filled) and at the end. Run it alone
// (--benchmark_filter=Memory) for the game's own figure: the other cases keep their renderers.
void BM_MemoryTenMinutesOfPlay(benchmark::State& state) {
  FrameScene& scene = Scene();
  rr::GameManager* gm = rr::GameManager::InstanceIfAny();
  auto renderer = MakeRenderer(scene.app, 1080, 1920, true);
  if (!scene.puck || !gm || !renderer) {
    state.SkipWithError("the game did not start");
    return;
  }
  engine::World& world = scene.app.World();
  const size_t stages = rr::DataLists::GetSettings()->AttackStages.size();
  constexpr float kStep = 1.f / 60;
  constexpr long kFrames = 60L * 60 * 10;
  long frames = 0, peak = 0, atMinute = 0;
  size_t next = 0, played = 0;
  auto frame = [&] {
    world.Frame(kStep);
    renderer->Draw(world);
    ++frames;
    const long bytes = frames % 600 == 0 ? AnonymousBytes() : 0;
    peak = std::max(peak, bytes);
    if (frames == 3600) atMinute = bytes;
  };
  for (auto _ : state) {
    while (frames < kFrames) {
      rr::ChooseStage(scene.app, next++ % stages);
      gm->GoToState(rr::AppState::StageDemo, true, 0);
      const long begun = frames;
      // The demo to its end, then the stage-end screen for three seconds.
      while (frames < kFrames && frames - begun < 60 * 30 && gm->GetState() == rr::AppState::StageDemo) frame();
      for (int i = 0; i < 180 && frames < kFrames; ++i) frame();
      ++played;
    }
  }
  const long end = AnonymousBytes();
  state.counters["minute1_MB"] = atMinute / 1e6;
  state.counters["minute10_MB"] = end / 1e6;
  state.counters["peak_MB"] = peak / 1e6;
  state.counters["growth_MB"] = (end - atMinute) / 1e6;
  state.counters["stages_played"] = static_cast<double>(played);
  state.counters["sprite_cache_MB"] = renderer->Sprites().Bytes() / 1e6;
  state.counters["text_cache_MB"] = renderer->Texts().Bytes() / 1e6;
}
BENCHMARK(BM_MemoryTenMinutesOfPlay)->Unit(benchmark::kSecond)->Iterations(1);

// From SDL starting to the first frame of the stage drawn: libraries, window or offscreen target,
// the game's content loaded, the start flow run to the first stage, its pictures rasterised at
// screen size, one frame through the world.
void StartupToFirstFrame(benchmark::State& state, bool offscreen) {
  rr_bench::HeadlessSdl();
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
