#include "engine/platform/SdlWindow.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/render/Viewport.h"

namespace engine {

std::unique_ptr<SdlWindow> SdlWindow::Create(const WindowOptions& options) {
  SDL_SetHint(SDL_HINT_ORIENTATIONS, "Portrait PortraitUpsideDown");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  // Fingers arrive as touches only; no pretend mouse on top.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");

  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  int height = options.height;
#if defined(__ANDROID__) || defined(__IPHONEOS__)
  flags |= SDL_WINDOW_FULLSCREEN;
  height = kCanvasHeight;
#else
  if (height <= 0) {
    SDL_Rect usable{0, 0, 1280, 1024};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.h <= 0) usable = {0, 0, 1280, 1024};
    height = std::clamp(static_cast<int>(usable.h * 0.9f), 480, 1920);
  }
#endif
  const int width = static_cast<int>(height * kPortraitAspect + 0.5f);
  SDL_Window* window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        width, height, flags);
  if (!window) {
    LogError(std::string("No window: ") + SDL_GetError());
    return nullptr;
  }
  SDL_SetWindowMinimumSize(window, 180, 320);
  SDL_Renderer* renderer = nullptr;
  if (!options.software)
    renderer = SDL_CreateRenderer(window, -1,
                                  SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE |
                                      (options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0));
  if (!renderer) {
    // Software drawing goes straight to the window's pixels, not through a GPU texture.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
  }
  if (!renderer) {
    LogError(std::string("No renderer: ") + SDL_GetError());
    SDL_DestroyWindow(window);
    return nullptr;
  }
  return std::unique_ptr<SdlWindow>(new SdlWindow(window, renderer));
}

SdlWindow::~SdlWindow() {
  SDL_DestroyRenderer(renderer_);
  SDL_DestroyWindow(window_);
}

}  // namespace engine
