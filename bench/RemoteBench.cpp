// Reading AppSettings, which the puck does every physics step: before the remote values are in
// (each read asks whether they are) and after the overlay (a flag, then the record).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>

#include "Application.h"
#include "config/AppSettings.h"
#include "config/RemoteConfig.h"
#include "engine/core/Log.h"
#include "engine/platform/RemoteConfigService.h"

namespace {

void ReadSettings(benchmark::State& state, bool remote) {
  engine::Logger::SetEcho(false);
  auto dir = std::filesystem::temp_directory_path() / "rr-bench-remote";
  {
    rr::Application app(rr::ApplicationOptions({}, dir));
    engine::MemoryRemoteConfig service(nlohmann::json{{"APP_SETTINGS_TRYIES_EASY_COUNT", 9}});
    if (remote) {
      rr::RemoteConfig::UseService(&service);
      rr::RemoteConfig::FetchDataAsync().wait();
    }
    float sum = 0;
    for (auto _ : state) sum += rr::AppSettings::GetSettings()->PuckZeroVelocity;
    benchmark::DoNotOptimize(sum);
    rr::RemoteConfig::UseService(&app.RemoteService());
  }
  std::filesystem::remove_all(dir);
}

void BM_AppSettingsReadLocal(benchmark::State& state) { ReadSettings(state, false); }
void BM_AppSettingsReadOverlaid(benchmark::State& state) { ReadSettings(state, true); }
BENCHMARK(BM_AppSettingsReadLocal);
BENCHMARK(BM_AppSettingsReadOverlaid);

}  // namespace
