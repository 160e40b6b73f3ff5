#pragma once
// What the game's main needs to run on SDL: the libraries, a window (or an offscreen picture of a
// given size), the renderer and input systems on a World, sound, platform services, the frame
// loop on real time, and pictures of the current frame as PNG files.
//
//   engine::SdlApp app;
//   app.Init({.assetRoot = dir});            // or {.offscreen = true, .width = 1080, .height = 1920}
//   app.Attach(world);
//   app.Run(world);                          // until the window closes
//
// A screenshot: Init offscreen, Attach, set the scene up, Advance(world, seconds), CaptureFrame.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/audio/AudioBackend.h"
#include "engine/input/SdlInput.h"
#include "engine/platform/Platform.h"
#include "engine/platform/SdlWindow.h"
#include "engine/render/SdlRenderer.h"

namespace engine {

class HeadlessAudioBackend;

struct AppOptions {
  std::string title = "Ricochet Rink";
  std::filesystem::path assetRoot;  // empty: the world's Resources root
  // No window and no video driver: a software renderer drawing into memory of width x height,
  // and audio that only keeps time (on the game clock).
  bool offscreen = false;
  int width = kCanvasWidth;
  int height = kCanvasHeight;
  int windowHeight = 0;  // desktop window height in points; 0: most of the display
  bool sound = true;     // false: no device opened, audio only keeps time
  bool vsync = true;
  bool softwareRenderer = false;  // a window drawn by SDL's own rasteriser, not the GPU
  std::string organisation = "RicochetRink";
  std::string appName = "ricochet-rink";
  std::string version = "0.1.0";
  std::string icon;                       // the window's icon, a PNG in the content; empty: none
  std::filesystem::path windowStateFile;  // where the window's place and size are kept; empty: not kept
};

// The frame loop's clock: real time, a short sleep, and a wait that ends early when an event
// comes. Tests hand the loop a fake one.
struct LoopClock {
  std::function<double()> now;                  // seconds
  std::function<void(double)> sleep;            // at least this long
  std::function<void(double)> waitForEvent;     // this long, or until an event is queued
  static LoopClock Sdl();
};

class SdlApp {
 public:
  SdlApp();
  ~SdlApp();
  SdlApp(const SdlApp&) = delete;
  SdlApp& operator=(const SdlApp&) = delete;

  // False (with the reason logged) when SDL, the window or the renderer cannot start.
  bool Init(const AppOptions& options);
  // Adds the input, renderer (and, for time-keeping audio, the audio) systems to the world;
  // Detach takes them off again. Make the app before the world (so the world goes first), or
  // Detach before the app goes while the world lives on.
  void Attach(World& world);
  void Detach(World& world);

  // Frames on real time until the user quits or `keepGoing` says no. While the app is in the
  // background nothing is drawn and frames slow down. While nothing moves (IdleWait) it waits
  // for events instead of drawing the same frame again.
  void Run(World& world, const std::function<bool()>& keepGoing = {});
  void SetLoopClock(LoopClock clock) { clock_ = std::move(clock); }
  // Runs `seconds` of the game at once in frames of `frameSeconds`, as if that much time had
  // passed, drawing them only if asked (fast-forwarding a scene before a screenshot).
  void Advance(World& world, double seconds, double frameSeconds = 1.0 / 60, bool draw = false);
  // The current world drawn at width x height (0: the output's size) into a PNG file.
  bool CaptureFrame(World& world, const std::filesystem::path& png, int width = 0, int height = 0);
  PixelImage Capture(World& world, int width = 0, int height = 0);

  SdlRenderer& Renderer() { return *renderer_; }
  SdlInput& Input() { return input_; }
  AudioBackend& Audio() { return *audio_; }
  Platform& GetPlatform() { return *platform_; }
  SdlWindow* Window() { return window_.get(); }
  bool Offscreen() const { return options_.offscreen; }

  // "720x1280" -> {720, 1280}; nullopt for anything else.
  static std::optional<std::pair<int, int>> ParseSize(std::string_view text);

 private:
  AppOptions options_;
  uint32_t sdlSystems_ = 0;
  bool ttf_ = false;
  std::unique_ptr<SdlWindow> window_;
  std::unique_ptr<SdlRenderer> renderer_;
  std::unique_ptr<AudioBackend> audio_;
  HeadlessAudioBackend* clockAudio_ = nullptr;  // the audio, when it runs on the game clock
  std::unique_ptr<Platform> platform_;
  SdlInput input_;
  LoopClock clock_ = LoopClock::Sdl();
};

}  // namespace engine
