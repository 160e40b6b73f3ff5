// Content processing that must stay linear in the size of the file, and loading the content set.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "GameTypes.h"
#include "engine/core/AssetSource.h"
#include "engine/core/Resources.h"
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

// The whole content set loaded as the game would: every template, record and scene parsed and
// built, every picture, sound, font and text read; from the folder (0) and from the pack (1).
// Each round opens the source afresh (the pack's index is read again).
void BM_LoadContentSet(benchmark::State& state) {
  rr::RegisterGameTypes();
  const std::filesystem::path root = state.range(0) ? RR_ASSET_PACK : RR_ASSET_DIR;
  size_t bytes = 0;
  for (auto _ : state) {
    engine::Resources resources(root);
    bytes = 0;
    for (const char* folder : {"Settings", "Animations", "Timelines", "Prefabs", "Stages"})
      for (const auto& name : resources.List(folder, ".json")) benchmark::DoNotOptimize(resources.LoadAsset(std::string(folder) + "/" + name));
    for (int i = 0; i < 100; ++i)
      if (resources.ScenePath(i)) benchmark::DoNotOptimize(resources.LoadScene(i));
    const engine::AssetSource& source = resources.Source();
    for (const char* folder : {"Sprites", "Sounds", "Fonts", "Localizations", "Icons"})
      for (const auto& file : source.List(folder)) bytes += source.Read(std::string(folder) + "/" + file)->size();
  }
  state.SetLabel(state.range(0) ? "pack" : "folder");
  state.counters["media_MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_LoadContentSet)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
