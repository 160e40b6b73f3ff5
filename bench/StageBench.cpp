// A whole stage played headless, as the stage verifier plays it: the demo of a stage from its
// scene load to the goal, one fixed step per frame, with every system the game runs (physics,
// the aim preview, animators, timelines, sound on the game clock). Saves go to memory, so the
// disk's syncs do not count. The figure that matters is game seconds per CPU second.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "Application.h"
#include "config/DataLists.h"
#include "engine/core/Log.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/storage/MemoryKeyValueStore.h"
#include "gameplay/stage/StageTypes.h"
#include "StageVerifier.h"

namespace {

// Arg: the stage's position in the stage list (2: the third stage, a miss into the ice hole
// and a bank shot around the stop zone).
void BM_StageDemo(benchmark::State& state) {
  engine::Logger::SetEcho(false);
  rr::RegisterStageTypes();
  const auto dir = std::filesystem::temp_directory_path() / ("rr-bench-stage-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  {
    engine::MemoryKeyValueStore memory;  // outlives the application, which writes to it until its end
    rr::Application app({{}, dir});
    engine::SetActiveStore(&memory);
    app.Boot();
    app.RunHeadless(0.1);
    const auto position = static_cast<size_t>(state.range(0));
    rr::DataLists* lists = rr::DataLists::GetSettings();
    if (!lists || position >= lists->AttackStages.size() || !lists->AttackStages[position]) {
      state.SkipWithError("no such stage");
      return;
    }
    state.SetLabel(lists->AttackStages[position]->Name());
    rr::ChooseStage(app, position);

    double gameSeconds = 0;
    rr::DemoOutcome demo;
    for (auto _ : state) {
      demo = rr::PlayDemo(app);
      gameSeconds += demo.gameSeconds;
    }
    if (!demo.goal) state.SkipWithError("the demo did not score");
    state.counters["game_s_per_cpu_s"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
    state.counters["game_s"] = demo.gameSeconds;
    state.counters["tries"] = demo.tries;
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_StageDemo)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
