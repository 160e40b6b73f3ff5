/*
 * Starts SDL and drives a world's frames, in a window at the clock's pace or offscreen. Init
 * builds the renderer, audio and platform services, and Attach hands input, renderer and, where
 * there is one, the headless audio to the world as systems. Run then loops until input or the
 * caller ends it, idling while nothing changes. Advance steps the world by a fixed frame time
 * without looking at the clock, and the capture methods turn it into an image. Init has to succeed
 * first, since Run, Advance and the captures use the renderer without checking it.
 */
#include "engine/platform/SdlApp.h"

#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <charconv>

#include "engine/audio/HeadlessAudioBackend.h"
#include "engine/audio/SdlMixerBackend.h"
#include "engine/core/AssetSource.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/platform/IdleWait.h"
#include "engine/platform/SdlPlatform.h"

namespace engine {

SdlApp::SdlApp() = default;

// The renderer goes before the window because it draws through the window's SDL renderer, and both
// go before the libraries are shut down. The flags limit the shutdown to what Init started, so
// this also cleans up after an Init that gave up halfway.
SdlApp::~SdlApp() {
  renderer_.reset();
  window_.reset();
  audio_.reset();
  if (ttf_) TTF_Quit();
  if (sdlSystems_) {
    IMG_Quit();
    SDL_QuitSubSystem(sdlSystems_);
  }
}

bool SdlApp::Init(const AppOptions& options) {
  options_ = options;
  sdlSystems_ = options.offscreen ? SDL_INIT_EVENTS : SDL_INIT_VIDEO | SDL_INIT_EVENTS;
  if (SDL_InitSubSystem(sdlSystems_) != 0) {
    LogError(std::string("SDL did not start: ") + SDL_GetError());
    // Zero tells the destructor that there is nothing to shut down.
    sdlSystems_ = 0;
    return false;
  }
  IMG_Init(IMG_INIT_PNG);
  if (TTF_Init() != 0) LogError(std::string("No fonts: ") + TTF_GetError());
  else ttf_ = true;

  if (options.offscreen) {
    renderer_ = SdlRenderer::CreateOffscreen(options.width, options.height, options.assetRoot);
    if (!renderer_) return false;
  } else {
    WindowOptions windowOptions{options.title, std::nullopt, {}, options.windowHeight, options.vsync,
                                options.softwareRenderer};
    if (!options.icon.empty()) {
      if (auto png = AssetSource::At(options.assetRoot)->Read(options.icon)) windowOptions.icon = std::move(*png);
      else LogWarning("No window icon: " + options.icon + " not in " + options.assetRoot.string());
    }
    if (!options.windowStateFile.empty()) windowOptions.geometry = SdlWindow::ReadGeometry(options.windowStateFile);
    window_ = SdlWindow::Create(windowOptions);
    if (!window_) return false;
    input_.fullscreen.Add([this] { window_->ToggleFullscreen(); });
    renderer_ = std::make_unique<SdlRenderer>(window_->Renderer(), options.assetRoot);
    input_.SetWindow(window_->Window());
    input_.SetPumpEvents(true);
  }
  if (options.offscreen || !options.sound) {
    auto headless = std::make_unique<HeadlessAudioBackend>(options.assetRoot);
    // A borrowed pointer into the backend audio_ owns. It stays null with the mixer backend, which
    // is how Attach and Detach know whether to treat audio as a system.
    clockAudio_ = headless.get();
    audio_ = std::move(headless);
  } else {
    audio_ = std::make_unique<SdlMixerBackend>(options.assetRoot);
  }
  platform_ = std::make_unique<SdlPlatform>(options.organisation, options.appName, options.version);
  return true;
}

// The world gets plain pointers to systems owned here, so a world that outlives this object has to
// be detached first.
void SdlApp::Attach(World& world) {
  world.AddSystem(&input_);
  if (clockAudio_) world.AddSystem(clockAudio_);
  if (renderer_) {
    world.AddSystem(renderer_.get());
    // Known before the first frame is drawn: the scene's first components may fit themselves to it.
    int w = 0, h = 0;
    renderer_->OutputSize(&w, &h);
    if (w > 0 && h > 0) world.SetScreenSize(w, h);
  }
  // Sounds are found where the content is, when no root was given.
  if (options_.assetRoot.empty() && world.GetResources()) audio_->SetAssetRoot(world.GetResources()->Root());
}

void SdlApp::Detach(World& world) {
  world.RemoveSystem(&input_);
  if (clockAudio_) world.RemoveSystem(clockAudio_);
  if (renderer_) world.RemoveSystem(renderer_.get());
}

LoopClock LoopClock::Sdl() {
  LoopClock clock;
  clock.now = [] {
    return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
  };
  // Whole milliseconds are cut off and one is added, so the wait is not shorter than asked: 0.0083
  // s becomes 9 ms.
  clock.sleep = [](double s) { SDL_Delay(static_cast<Uint32>(s * 1000) + 1); };
  // With a null event SDL leaves the arrived event in the queue, where the next frame's input can
  // still find it.
  clock.waitForEvent = [](double s) { SDL_WaitEventTimeout(nullptr, static_cast<int>(s * 1000) + 1); };
  return clock;
}

void SdlApp::Run(World& world, const std::function<bool()>& keepGoing) {
  double last = clock_.now();
  constexpr double kMinFrame = 1.0 / 120;  // without vsync, do not spin
  constexpr double kShownFrame = 1.0 / 60;  // a frame not put on screen waits for no vsync
  IdleWait idle;
  double waited = 0;  // what the loop chose to wait before this frame
  bool shown = true;
  while (!input_.QuitRequested() && (!keepGoing || keepGoing())) {
    double now = clock_.now();
    // A visible window with vsync needs no minimum, as presenting already paces it.
    const double least = !shown ? kShownFrame : options_.offscreen || !options_.vsync ? kMinFrame : 0;
    // After a chosen wait the minimum is skipped, so an event that ended the wait is handled at
    // once.
    if (now - last < least && waited == 0) {
      clock_.sleep(least - (now - last));
      now = clock_.now();
    }
    double dt = now - last;
    last = now;
    // A long stall (a breakpoint, the app asleep) is not a leap in the game; a wait it chose is.
    dt = std::min(dt, std::max(0.1, waited + kShownFrame));
    const bool background = input_.InBackground();
    renderer_->SetDrawing(!background);
    // Read before the frame, so that a change in the count afterwards shows whether this one was
    // drawn.
    const long drawn = renderer_->FramesDrawn();
    world.Frame(static_cast<float>(dt));
    shown = renderer_->FramesDrawn() != drawn;
    const bool still = renderer_->LastFrameUnchanged() && input_.EventsThisFrame() == 0;
    // In the background the idle wait is left out; the 0.05 s sleep below keeps the world running
    // at no more than about 20 frames a second.
    waited = background ? 0 : idle.After(still, world.SecondsToWake());
    if (waited > 0) clock_.waitForEvent(waited);
    if (background) clock_.sleep(0.05);
  }
  // The last frame may have run in the background with drawing off.
  renderer_->SetDrawing(true);
  if (window_ && !options_.windowStateFile.empty() && !SdlWindow::WriteGeometry(options_.windowStateFile, window_->Geometry()))
    LogWarning("Could not keep the window's place in " + options_.windowStateFile.string());
}

void SdlApp::Advance(World& world, double seconds, double frameSeconds, bool draw) {
  if (frameSeconds <= 0) frameSeconds = 1.0 / 60;
  renderer_->SetDrawing(draw);
  // Rounds to the nearest whole frame: at 1/60 s, 1 s gives 60 frames and 0.02 s gives 1. Zero or
  // negative time runs none.
  const int frames = static_cast<int>(seconds / frameSeconds + 0.5);
  for (int i = 0; i < frames; ++i) world.Frame(static_cast<float>(frameSeconds));
  renderer_->SetDrawing(true);
}

PixelImage SdlApp::Capture(World& world, int width, int height) {
  // One missing dimension replaces both, so a width given without a height is not kept.
  if (width <= 0 || height <= 0) renderer_->OutputSize(&width, &height);
  return renderer_->Capture(world, width, height);
}

bool SdlApp::CaptureFrame(World& world, const std::filesystem::path& png, int width, int height) {
  PixelImage image = Capture(world, width, height);
  return !image.Empty() && image.SavePng(png);
}

// Splits at the first x and needs a whole number on each side: "1280x720" gives 1280 and 720,
// while "1280x" and "12x34x5" give none. Each side may be 1 to 8192.
std::optional<std::pair<int, int>> SdlApp::ParseSize(std::string_view text) {
  const size_t x = text.find_first_of("xX");
  if (x == std::string_view::npos) return std::nullopt;
  int w = 0, h = 0;
  auto a = std::from_chars(text.data(), text.data() + x, w);
  auto b = std::from_chars(text.data() + x + 1, text.data() + text.size(), h);
  if (a.ec != std::errc{} || a.ptr != text.data() + x || b.ec != std::errc{} || b.ptr != text.data() + text.size())
    return std::nullopt;
  if (w <= 0 || h <= 0 || w > 8192 || h > 8192) return std::nullopt;
  return std::make_pair(w, h);
}

}  // namespace engine
