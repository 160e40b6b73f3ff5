#pragma once
// One run of the game: content, the world, saved preferences and outside services.
#include <filesystem>
#include <memory>

#include "engine/audio/HeadlessAudioBackend.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Analytics.h"
#include "engine/platform/Http.h"
#include "engine/platform/RemoteConfigService.h"
#include "engine/render/SdlRenderer.h"
#include "engine/storage/KeyValueStore.h"

namespace rr {

struct ApplicationOptions {
  ApplicationOptions(std::filesystem::path assetDir = {}, std::filesystem::path dataDir = {})
      : assetDir(std::move(assetDir)), dataDir(std::move(dataDir)) {}
  std::filesystem::path assetDir;
  std::filesystem::path dataDir;  // where the saves live
  // Override the settings' RemoteConfigLink and AnalyticsLink when not empty.
  std::string remoteConfigUrl;
  std::string analyticsUrl;
  // Time-outs of the remote configuration fetch.
  engine::HttpLimits remoteLimits;
};

class Application {
 public:
  explicit Application(const ApplicationOptions& options);
  ~Application();

  engine::World& World() { return *world_; }
  engine::Resources& Resources() { return *resources_; }
  engine::FileAnalytics& Analytics() { return *analytics_; }
  engine::HttpFormPoster& Reports() { return reports_; }
  engine::RemoteConfigService& RemoteService() { return *remoteConfig_; }
  engine::PhysicsWorld& Physics() { return physics_; }
  // The sound the game plays into: a time-keeping twin until a real device is given.
  engine::HeadlessAudioBackend& HeadlessAudio() { return audio_; }
  void UseAudio(engine::AudioBackend* backend);

  // Loads the start scene; its controller then goes on to the main menu.
  void Boot();
  // Runs frames of one fixed step each until `seconds` of real time have passed.
  void RunHeadless(double seconds);

  static std::filesystem::path DefaultAssetDir();
  // The game's drawing order on a renderer: "UI" after "Default", and over the canvases, so a
  // figure brought forward shows over a dialog and the figures of the menus over their tiles;
  // pictures sharpened after a zoom off the frame.
  static void SetUpDrawing(engine::SdlRenderer& renderer);
  // The save file in a data folder.
  static std::filesystem::path SaveFile(const std::filesystem::path& dataDir) { return dataDir / "prefs.sqlite"; }

 private:
  void StartServices(const ApplicationOptions& options);

  std::unique_ptr<engine::Resources> resources_;
  // Declared before the world: bodies and colliders go with the world's nodes first.
  engine::PhysicsWorld physics_;
  engine::HeadlessAudioBackend audio_;
  std::unique_ptr<engine::World> world_;
  std::unique_ptr<engine::KeyValueStore> store_;
  std::unique_ptr<engine::FileAnalytics> analytics_;
  engine::HttpFormPoster reports_;
  std::unique_ptr<engine::HttpRemoteConfig> remoteConfig_;
};

}  // namespace rr
