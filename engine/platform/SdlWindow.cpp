/*
 * Creates the window and its renderer as a pair, and keeps the window's place between runs. A
 * stored place goes from ReadGeometry through OnScreen into Create, and comes back from Geometry
 * into WriteGeometry. Reading checks only that four numbers are there; OnScreen decides whether
 * they still make sense on the present displays. An SdlWindow exists only once both SDL objects
 * do, and it owns them.
 */
#include "engine/platform/SdlWindow.h"

#include <SDL2/SDL_image.h>

#include <algorithm>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/render/Viewport.h"

namespace engine {

std::unique_ptr<SdlWindow> SdlWindow::Create(const WindowOptions& options) {
  // The hints are set ahead of the window and renderer because SDL reads such settings when it
  // creates them.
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
    // Nine tenths of the usable height, within limits: a 2160 high display gives 1920 and a 500
    // high one 480.
    height = std::clamp(static_cast<int>(usable.h * 0.9f), 480, 1920);
  }
#endif
  int width = static_cast<int>(height * kPortraitAspect + 0.5f);
  int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
#if !defined(__ANDROID__) && !defined(__IPHONEOS__)
  if (options.geometry) {
    std::vector<SDL_Rect> displays;
    // Displays whose bounds cannot be read are left out, so a stored place on one of them counts
    // as off screen.
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
      SDL_Rect r;
      if (SDL_GetDisplayUsableBounds(i, &r) == 0) displays.push_back(r);
    }
    if (auto g = OnScreen(*options.geometry, displays)) {
      x = g->x, y = g->y, width = g->width, height = g->height;
    } else {
      LogWarning("The window's last place is off every display; it opens in the middle");
    }
  }
#endif
  SDL_Window* window = SDL_CreateWindow(options.title.c_str(), x, y, width, height, flags);
  if (!window) {
    LogError(std::string("No window: ") + SDL_GetError());
    return nullptr;
  }
  SDL_SetWindowMinimumSize(window, 180, 320);
  if (!options.icon.empty()) {
    // The stream reads the bytes in place, so options.icon must outlive the load. The 1 below
    // makes IMG_Load_RW close the stream even on failure.
    SDL_RWops* png = SDL_RWFromConstMem(options.icon.data(), static_cast<int>(options.icon.size()));
    if (SDL_Surface* icon = png ? IMG_Load_RW(png, 1) : nullptr) {
      SDL_SetWindowIcon(window, icon);
      // SDL keeps its own copy of the icon, so the surface can go at once.
      SDL_FreeSurface(icon);
    } else {
      LogWarning(std::string("The window icon is not a picture: ") + IMG_GetError());
    }
  }
  SDL_Renderer* renderer = nullptr;
  // Without an accelerated renderer, `renderer` stays null and the software path below takes over,
  // so that path serves both the option and the fallback.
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
    // No SdlWindow owns the window yet, so it has to be destroyed by hand.
    SDL_DestroyWindow(window);
    return nullptr;
  }
  return std::unique_ptr<SdlWindow>(new SdlWindow(window, renderer));
}

// In full screen this gives what ToggleFullscreen saved, or all zeros if the window was never
// toggled, a size that OnScreen rejects.
WindowGeometry SdlWindow::Geometry() const {
  if (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) return windowed_;
  WindowGeometry g;
  SDL_GetWindowPosition(window_, &g.x, &g.y);
  SDL_GetWindowSize(window_, &g.width, &g.height);
  // The position read back is the inside's, but a new window is placed by its frame: kept as
  // read, the window crept down by its title bar at every start.
  int top = 0, left = 0;
  if (SDL_GetWindowBordersSize(window_, &top, &left, nullptr, nullptr) == 0) g.x -= left, g.y -= top;
  return g;
}

void SdlWindow::ToggleFullscreen() {
  const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN;
  // Saved before the switch, because Geometry reads the live window only while it is not full
  // screen.
  if (!full) windowed_ = Geometry();
  if (SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
    LogWarning(std::string("Full screen refused: ") + SDL_GetError());
}

// On a 1920 x 1080 display at 0,0, a 360 x 640 window at 1700,100 has its centre at 1880,420 and
// is kept, though its right edge hangs over. At 1800,100 the centre is at 1980 and it is refused.
// The smallest size accepted matches the minimum set in Create.
std::optional<WindowGeometry> SdlWindow::OnScreen(const WindowGeometry& g, const std::vector<SDL_Rect>& displays) {
  if (g.width < 180 || g.height < 320) return std::nullopt;
  const int cx = g.x + g.width / 2, cy = g.y + g.height / 2;
  for (const SDL_Rect& d : displays) {
    if (cx < d.x || cy < d.y || cx >= d.x + d.w || cy >= d.y + d.h) continue;
    // The display holding the centre decides alone; a larger one elsewhere is not tried.
    if (g.width > d.w || g.height > d.h) return std::nullopt;
    return g;
  }
  return std::nullopt;
}

std::optional<WindowGeometry> SdlWindow::ReadGeometry(const std::filesystem::path& file) {
  std::ifstream in(file);
  WindowGeometry g;
  if (!(in >> g.x >> g.y >> g.width >> g.height)) return std::nullopt;
  return g;
}

bool SdlWindow::WriteGeometry(const std::filesystem::path& file, const WindowGeometry& g) {
  // Written aside and renamed, so a crash mid-write leaves the old place, not half a line.
  auto tmp = file;
  tmp += ".tmp";
  {
    // The inner scope closes the stream before the rename, and a failed flush returns with the old
    // file untouched.
    std::ofstream out(tmp, std::ios::trunc);
    out << g.x << ' ' << g.y << ' ' << g.width << ' ' << g.height << '\n';
    if (!out.flush()) return false;
  }
  std::error_code ec;
  std::filesystem::rename(tmp, file, ec);
  return !ec;
}

SdlWindow::~SdlWindow() {
  // The renderer belongs to the window and so goes first.
  SDL_DestroyRenderer(renderer_);
  SDL_DestroyWindow(window_);
}

}  // namespace engine
