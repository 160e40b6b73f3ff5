// Content processing that must stay linear in the size of the file.
#include <benchmark/benchmark.h>

#include <string>

#include "localization/Localization.h"

namespace {

// A language message of N line breaks ("\n" written out, as in the files).
void BM_MessageOfLineBreaks(benchmark::State& state) {
  std::string message;
  for (int64_t i = 0; i < state.range(0); ++i) message += "\\n";
  for (auto _ : state) benchmark::DoNotOptimize(rr::Localization::ProcessMessage(message, false));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_MessageOfLineBreaks)->RangeMultiplier(10)->Range(1000, 1000000)->Complexity()->Unit(benchmark::kMillisecond);

}  // namespace
