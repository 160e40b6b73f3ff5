#include "Application.h"

#include <chrono>
#include <cstdlib>

#include "GameTypes.h"
#include "config/AppSettings.h"
#include "config/DataLists.h"
#include "config/RemoteConfig.h"
#include "core/AppServices.h"
#include "core/AppTypes.h"
#include "core/Prefs.h"
#include "flow/ScreenDialog.h"
#include "flow/GameManager.h"
#include "localization/Localization.h"
#include "engine/core/ContentError.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/platform/ExecutablePath.h"
#include "engine/platform/Memory.h"
#include "engine/platform/Platform.h"
#include "engine/storage/SqliteKeyValueStore.h"

namespace rr {

std::filesystem::path Application::DefaultAssetDir() {
#ifdef __ANDROID__
  // SDL opens a relative name inside the app package's assets, where the build put the pack.
  return "ricochet-rink.pack";
#else
  if (const char* env = std::getenv("RR_ASSET_DIR"); env && *env) return env;
  // An installed game keeps its content packed beside the program (<prefix>/bin and
  // <prefix>/share); a build tree has none there and uses the sources' assets.
  if (auto exe = engine::ExecutableDir(); !exe.empty()) {
    auto installed = exe / ".." / "share" / "ricochet-rink" / "ricochet-rink.pack";
    std::error_code ec;
    if (std::filesystem::is_regular_file(installed, ec)) return std::filesystem::weakly_canonical(installed, ec);
  }
  return RR_ASSET_DIR;
#endif
}

Application::Application(const ApplicationOptions& options) {
  engine::GiveLargeBlocksBackWhenFreed();
  RegisterGameTypes();
  resources_ = std::make_unique<engine::Resources>(options.assetDir.empty() ? DefaultAssetDir() : options.assetDir);
  engine::Log("Content: " + resources_->Root().string());
  if (std::string fault = resources_->Source().Fault(); !fault.empty())
    throw engine::ContentError(resources_->Root().string(), "", fault);
  store_ = engine::SqliteKeyValueStore::Open(SaveFile(options.dataDir), Prefs::MergeRuleFor);
  engine::SetActiveStore(store_.get());
  RemoteConfig::Reset();
  AppServices::Get().makeStoreReview = [] { return std::make_unique<engine::UnavailableStoreReview>(); };
  world_ = std::make_unique<engine::World>(resources_.get());
  if (auto* physicsSettings = resources_->Load<engine::PhysicsSettings>("Settings/Physics"))
    physics_.SetSettings(*physicsSettings);
  world_->AddSystem(&physics_);
  audio_.SetAssetRoot(resources_->Root());
  world_->AddSystem(&audio_);
  AppServices::Get().audio = &audio_;
  StartServices(options);
}

// Analytics, error reports and the remote configuration, with their addresses from the settings
// unless the options name others. The local settings are read before any overlay.
void Application::StartServices(const ApplicationOptions& options) {
  const AppSettings* settings = AppSettings::GetSettings();
  std::string remoteUrl = options.remoteConfigUrl.empty() && settings ? settings->RemoteConfigLink : options.remoteConfigUrl;
  std::string analyticsUrl = options.analyticsUrl.empty() && settings ? settings->AnalyticsLink : options.analyticsUrl;
  analytics_ = std::make_unique<engine::FileAnalytics>(options.dataDir / "analytics.jsonl");
  analytics_->SetCollector(analyticsUrl);
  AppServices::Get().analytics = analytics_.get();
  AppServices::Get().reports = &reports_;
  AppServices::Get().productName = [] { return std::string(GameManager::PRODUCT_NAME); };
  AppServices::Get().productVersion = [] { return std::string(RR_VERSION); };
  if (!remoteUrl.empty() && !engine::IsWebUrl(remoteUrl)) {
    engine::LogWarning("Remote configuration refused: not an http or https address");
    remoteUrl.clear();
  }
  remoteConfig_ = std::make_unique<engine::HttpRemoteConfig>(remoteUrl, options.dataDir / "remote-config.json", options.remoteLimits);
  RemoteConfig::UseService(remoteConfig_.get());
}

void Application::UseAudio(engine::AudioBackend* backend) {
  world_->RemoveSystem(&audio_);
  AppServices::Get().audio = backend ? backend : &audio_;
  if (!backend) world_->AddSystem(&audio_);
}

Application::~Application() {
  world_.reset();
  // The fetch's worker ends before the service is forgotten: its completion reads the service.
  remoteConfig_.reset();
  RemoteConfig::UseService(nullptr);
  RemoteConfig::Reset();
  // Reports and events still on their way get a moment to arrive.
  reports_.Worker().Stop(std::chrono::milliseconds(2000));
  analytics_->Flush(std::chrono::milliseconds(1000));
  AppSettings::ResetForTests();
  DataLists::ResetForTests();
  Localization::Reset();  // its texts came from this run's resources
  AppServices::Get().analytics = nullptr;
  AppServices::Get().reports = nullptr;
  AppServices::Get().productName = nullptr;
  AppServices::Get().productVersion = nullptr;
  AppServices::Get().audio = nullptr;
  AppServices::Get().makeStoreReview = nullptr;
  engine::SetActiveStore(nullptr);
}

void Application::Boot() { world_->LoadScene(static_cast<int>(Scene::Start)); }

void Application::RunHeadless(double seconds) {
  const float step = world_->Time().fixedDeltaTime;
  const auto frames = static_cast<long>(seconds / step + 0.5);
  for (long i = 0; i < frames; ++i) world_->Frame(step);
}

void Application::SetUpDrawing(engine::SdlRenderer& renderer) {
  renderer.SetSortingLayers({"Default", ScreenDialog::FORWARD_SORTING_LAYER});
  renderer.SetLayersOverCanvases(ScreenDialog::FORWARD_SORTING_LAYER);
  // A zoom draws the sizes it passes through from those already made, scaled, and makes them
  // sharp once it settles, off the frame.
  renderer.Sprites().SetDeferredSharpening(true);
}

}  // namespace rr
