// The stage solver on the busiest shipped stage (the one with the most components): every
// mirroring, every aim of the coarse grid, each shot played from the stage's load through the
// whole game headless. Run with one thread and with every core: the shots per second and per CPU
// second of each, and the speed-up of every core over one, are the figures (CPU time is the
// whole process's).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <string>
#include <thread>

#include "Application.h"
#include "config/DataLists.h"
#include "engine/core/Log.h"
#include "StageSolver.h"
#include "gameplay/stage/StageTypes.h"

namespace {

// The position of the stage with the most components in the stage list.
size_t BusiestStage() {
  const auto dir = std::filesystem::temp_directory_path() / ("rr-bench-solver-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  size_t best = 0, most = 0;
  {
    rr::Application app({{}, dir});
    if (rr::DataLists* lists = rr::DataLists::GetSettings())
      for (size_t i = 0; i < lists->AttackStages.size(); ++i)
        if (engine::Node* stage = lists->AttackStages[i].Get()) {
          const size_t count = stage->GetComponentsInChildren<engine::Component>(true).size();
          if (count > most) most = count, best = i;
        }
  }
  std::filesystem::remove_all(dir);
  return best;
}

void BM_SolverShots(benchmark::State& state) {
  engine::Logger::SetEcho(false);
  rr::RegisterStageTypes();
  static const size_t stage = BusiestStage();
  rr::SolverOptions options;
  options.coarse = true;
  options.maxTries = 1;
  options.threads = static_cast<int>(state.range(0));
  // All four mirrorings: enough shots that each thread's own game start is a small part.
  size_t shots = 0;
  double wall = 0, cpu = 0;
  for (auto _ : state) {
    const auto wallStart = std::chrono::steady_clock::now();
    const std::clock_t cpuStart = std::clock();
    const auto reports = rr::SolveStages({stage}, options);
    cpu += double(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    for (const auto& r : reports) shots += r.shots;
  }
  const double perSecond = wall > 0 ? shots / wall : 0;
  state.counters["shots"] = static_cast<double>(shots);
  state.counters["shots_per_s"] = perSecond;
  state.counters["shots_per_cpu_s"] = cpu > 0 ? shots / cpu : 0;
  // The one-thread run comes first; the others report their speed-up over it.
  static double oneThread = 0;
  if (state.range(0) == 1) oneThread = perSecond;
  if (oneThread > 0) state.counters["speedup"] = perSecond / oneThread;
  state.SetLabel("stage position " + std::to_string(stage + 1));
}

BENCHMARK(BM_SolverShots)
    ->Arg(1)
    ->Arg(static_cast<int>(std::max(1u, std::thread::hardware_concurrency())))
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

}  // namespace
