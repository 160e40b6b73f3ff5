/*
 * Sorts SDL events into pointer events, signals and state flags. BeginFrame resets the count and,
 * when pumping is on, passes each queued event to HandleEvent, which can also be called directly.
 * Mouse and finger positions are turned into output pixels and go through InjectPointer to events_
 * with the current viewport. A renderer in the world decides that viewport and the output size;
 * viewport_ stands in without one.
 */
#include "engine/input/SdlInput.h"

#include "engine/render/SdlRenderer.h"

namespace engine {

void SdlInput::BeginFrame(World& world) {
  // Reset even when not pumping, so events fed by hand are counted per frame too.
  eventsThisFrame_ = 0;
  if (!pump_) return;
  SDL_Event e;
  while (SDL_PollEvent(&e)) HandleEvent(world, e);
}

Viewport SdlInput::ViewportFor(const World& world) const {
  if (auto* r = world.GetSystem<SdlRenderer>()) return r->CurrentViewport();
  return viewport_;
}

void SdlInput::OutputSizeFor(const World& world, int* width, int* height) const {
  if (auto* r = world.GetSystem<SdlRenderer>()) {
    r->OutputSize(width, height);
    return;
  }
  // Without a renderer the viewport sits centred in the output.
  *width = static_cast<int>(viewport_.x * 2 + viewport_.w);
  *height = static_cast<int>(viewport_.y * 2 + viewport_.h);
}

// With an 800-point window over a 1600-pixel output, an x of 100 becomes 200.
Vec2 SdlInput::WindowToOutput(const World& world, float x, float y) const {
  if (!window_) return {x, y};
  int ww = 0, wh = 0, ow = 0, oh = 0;
  SDL_GetWindowSize(window_, &ww, &wh);
  OutputSizeFor(world, &ow, &oh);
  // A window without size would divide by zero below; the point is passed on unscaled.
  if (ww <= 0 || wh <= 0) return {x, y};
  // High-density screens have more pixels than points.
  return {x * ow / ww, y * oh / wh};
}

void SdlInput::InjectPointer(World& world, const PointerEvent& event) {
  events_.Dispatch(world, event, ViewportFor(world));
}

void SdlInput::SetBackground(World& world, bool background) {
  // Minimising and backgrounding can both report the same change; only the first gets through.
  if (background == background_) return;
  background_ = background;
  // Held pointers are cancelled before the pause is broadcast, as their release may not arrive
  // while away.
  if (background) events_.CancelAll(world, ViewportFor(world));
  world.BroadcastApplicationPause(background);
}

void SdlInput::HandleEvent(World& world, const SDL_Event& e) {
  ++eventsThisFrame_;
  switch (e.type) {
    case SDL_QUIT:
    case SDL_APP_TERMINATING:
      quit_ = true;
      break;
    case SDL_APP_WILLENTERBACKGROUND:
      SetBackground(world, true);
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      SetBackground(world, false);
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) SetBackground(world, true);
      else if (e.window.event == SDL_WINDOWEVENT_RESTORED) SetBackground(world, false);
      break;
    case SDL_KEYDOWN:
      if (e.key.repeat) break;
      keyPressed(e.key.keysym.sym);
      if (e.key.keysym.sym == SDLK_AC_BACK || e.key.keysym.sym == SDLK_ESCAPE) back();
      else if (e.key.keysym.sym == SDLK_F11 ||
               ((e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) && (e.key.keysym.mod & KMOD_ALT)))
        fullscreen();
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // SDL can also report a touch as a mouse event; without this check one tap could press
      // twice.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      InjectPointer(world, {e.type == SDL_MOUSEBUTTONDOWN ? PointerPhase::Down : PointerPhase::Up, kMousePointer,
                            WindowToOutput(world, static_cast<float>(e.button.x), static_cast<float>(e.button.y))});
      break;
    case SDL_MOUSEMOTION:
      // Moves of a mouse that events_ does not hold, such as hovering, are dropped.
      if (e.motion.which == SDL_TOUCH_MOUSEID || !events_.Holds(kMousePointer)) break;
      InjectPointer(world, {PointerPhase::Move, kMousePointer,
                            WindowToOutput(world, static_cast<float>(e.motion.x), static_cast<float>(e.motion.y))});
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: {
      int ow = 0, oh = 0;
      // Half way across a 1600-pixel output is 800, so the window's size is not needed.
      OutputSizeFor(world, &ow, &oh);
      const PointerPhase phase = e.type == SDL_FINGERDOWN ? PointerPhase::Down
                                 : e.type == SDL_FINGERUP ? PointerPhase::Up
                                                          : PointerPhase::Move;
      if (phase == PointerPhase::Move && !events_.Holds(e.tfinger.fingerId)) break;
      // Finger positions are fractions of the window.
      InjectPointer(world, {phase, static_cast<int64_t>(e.tfinger.fingerId), {e.tfinger.x * ow, e.tfinger.y * oh}});
      break;
    }
    default:
      break;
  }
}

}  // namespace engine
