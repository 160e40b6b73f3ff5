#pragma once
// The game's window and its renderer. Portrait and resizable on a desktop (the scene fills any
// shape; the interface keeps to its 9:16 area, see FitAspect); full screen on a phone.
#include <SDL2/SDL.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// Where a window stood and how large it was, in screen points.
struct WindowGeometry {
  int x = 0, y = 0, width = 0, height = 0;
};

struct WindowOptions {
  std::string title = "Ricochet Rink";
  // The geometry a desktop window had last time; used when it still lies on a display.
  std::optional<WindowGeometry> geometry;
  std::string icon;  // a PNG's bytes for the title bar and task switcher; empty: none
  int height = 0;           // desktop window height in screen points; 0: most of the display
  bool vsync = true;
  bool software = false;    // draw with SDL's software renderer
};

class SdlWindow {
 public:
  // Needs SDL's video subsystem. nullptr (and a logged reason) when no window can be made.
  static std::unique_ptr<SdlWindow> Create(const WindowOptions& options);
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  SDL_Window* Window() const { return window_; }
  SDL_Renderer* Renderer() const { return renderer_; }
  // Screen points (what mouse events use) and output pixels (what drawing uses).
  void Size(int* width, int* height) const { SDL_GetWindowSize(window_, width, height); }
  void OutputSize(int* width, int* height) const { SDL_GetRendererOutputSize(renderer_, width, height); }
  void SetSize(int width, int height) { SDL_SetWindowSize(window_, width, height); }
  // Position and size while not full screen (the last windowed ones when it is).
  WindowGeometry Geometry() const;
  void ToggleFullscreen();

  // The stored geometry if its centre lies on one of `displays` and it fits there; else none.
  static std::optional<WindowGeometry> OnScreen(const WindowGeometry& g, const std::vector<SDL_Rect>& displays);
  static std::optional<WindowGeometry> ReadGeometry(const std::filesystem::path& file);
  static bool WriteGeometry(const std::filesystem::path& file, const WindowGeometry& g);

 private:
  SdlWindow(SDL_Window* w, SDL_Renderer* r) : window_(w), renderer_(r) {}
  SDL_Window* window_;
  SDL_Renderer* renderer_;
  WindowGeometry windowed_{};  // kept while full screen
};

}  // namespace engine
