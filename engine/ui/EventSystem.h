#pragma once
// Routes pointer events to interface elements. A press goes to the topmost element under the
// pointer that takes pointers (an Image or Text marked RaycastTarget, or a Button/Joystick),
// then up its parents to the first handler; an element with no handler above it just blocks.
// The handler that took a press gets that pointer's drags and release wherever they happen.
// Presses are dropped while the world holds them (World::HoldPointerPresses), and for a moment
// after a release that closed the element it was given to.
#include <map>

#include "engine/core/Object.h"
#include "engine/render/Viewport.h"
#include "engine/ui/Pointer.h"

namespace engine {

class World;
class Node;
class Component;

class UiEventSystem {
 public:
  // After a release that closes its own element, presses wait this long (real time).
  static constexpr double kSettleSeconds = 0.3;
  struct Hit {
    Node* node = nullptr;       // the topmost element under the point
    Canvas* canvas = nullptr;
    Vec2 canvasPosition;
    Component* handler = nullptr;  // who takes it, if anyone
  };
  static Hit HitTest(const World& world, Vec2 screenPoint, const Viewport& viewport);

  void Dispatch(World& world, const PointerEvent& event, const Viewport& viewport);
  // Releases every held pointer as not over its element (the app went to the background).
  void CancelAll(World& world, const Viewport& viewport);
  bool Holds(int64_t pointerId) const { return captures_.count(pointerId) != 0; }

 private:
  struct Capture {
    Ref<Component> handler;
    Ref<Canvas> canvas;
    Vec2 pressCanvas;
  };
  std::map<int64_t, Capture> captures_;
};

}  // namespace engine
