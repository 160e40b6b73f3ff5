#pragma once
// Input as a world system. In the windowed app its BeginFrame drains SDL's event queue: mouse
// and touches become pointer events for the interface (mapped through the window's letterbox),
// the app leaving and returning to the screen (a phone's background, a desktop's minimise)
// becomes World::BroadcastApplicationPause, Back/Escape raises `back`, and a quit request is
// remembered. Tests feed it SDL events with HandleEvent or pointers with InjectPointer.
#include <SDL2/SDL.h>

#include "engine/core/World.h"
#include "engine/render/Viewport.h"
#include "engine/ui/EventSystem.h"
#include "engine/core/Signal.h"

namespace engine {

class SdlInput : public WorldSystem {
 public:
  explicit SdlInput(SDL_Window* window = nullptr) : window_(window) {}

  void SetWindow(SDL_Window* window) { window_ = window; }
  void SetPumpEvents(bool pump) { pump_ = pump; }
  void BeginFrame(World& world) override;

  void HandleEvent(World& world, const SDL_Event& event);
  // A pointer in output pixels, straight to the interface.
  void InjectPointer(World& world, const PointerEvent& event);

  // The viewport used when the world has no renderer to ask.
  void SetViewport(const Viewport& viewport) { viewport_ = viewport; }
  Viewport ViewportFor(const World& world) const;

  // Events handled since the frame began (pumped or fed).
  int EventsThisFrame() const { return eventsThisFrame_; }
  bool QuitRequested() const { return quit_; }
  void RequestQuit() { quit_ = true; }
  bool InBackground() const { return background_; }
  // The phone's Back button (Escape on a desktop does the same).
  Signal<> back;
  // F11 or Alt+Enter: the desktop's way to switch between a window and the whole screen.
  Signal<> fullscreen;
  // Every key pressed (not its repeats), for the game's own shortcuts.
  Signal<SDL_Keycode> keyPressed;
  UiEventSystem& Events() { return events_; }

 private:
  void OutputSizeFor(const World& world, int* width, int* height) const;
  Vec2 WindowToOutput(const World& world, float x, float y) const;
  void SetBackground(World& world, bool background);

  SDL_Window* window_;
  UiEventSystem events_;
  Viewport viewport_{};
  bool pump_ = false;
  int eventsThisFrame_ = 0;
  bool quit_ = false;
  bool background_ = false;
};

}  // namespace engine
