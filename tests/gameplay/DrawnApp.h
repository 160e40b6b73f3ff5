#pragma once
// The game drawn on SDL's software renderer offscreen, as the screenshot command runs it, on a save
// folder of its own (removed afterwards). Construct it, set what the start should find (saved
// values, the system language), then Start().
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "Application.h"
#include "engine/platform/SdlApp.h"
#include "render/SdlTestSupport.h"

namespace rr_test {

struct DrawnApp {
  // `folderName` is made unique to the process here.
  DrawnApp(const std::string& folderName, int width, int height) : width(width), height(height) {
    PrepareSdl();
    dataDir = std::filesystem::temp_directory_path() / (folderName + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dataDir);
    sdl = std::make_unique<engine::SdlApp>();
    app = std::make_unique<rr::Application>(rr::ApplicationOptions{{}, dataDir});
  }
  ~DrawnApp() {
    if (attached) sdl->Detach(app->World());
    app.reset();
    sdl.reset();
    std::filesystem::remove_all(dataDir);
  }
  DrawnApp(const DrawnApp&) = delete;
  DrawnApp& operator=(const DrawnApp&) = delete;

  // Opens the offscreen target, boots the game and lets the start scene run for half a second.
  bool Start() {
    engine::AppOptions options;
    options.assetRoot = app->Resources().Root();
    options.offscreen = true;
    options.width = width;
    options.height = height;
    if (!sdl->Init(options)) return false;
    rr::Application::SetUpDrawing(sdl->Renderer());
    sdl->Attach(app->World());
    attached = true;
    app->Boot();
    Advance(0.5);
    return true;
  }
  void Advance(double seconds) { sdl->Advance(app->World(), seconds); }

  int width, height;
  bool attached = false;
  std::filesystem::path dataDir;
  std::unique_ptr<engine::SdlApp> sdl;
  std::unique_ptr<rr::Application> app;
};

}  // namespace rr_test
