#pragma once
// Pointer events (mouse and fingers) and the interface of interface elements that take them.
#include <cstdint>

#include "engine/core/Math.h"

namespace engine {

class Canvas;

enum class PointerPhase { Down, Move, Up, Cancel };

constexpr int64_t kMousePointer = -1;

struct PointerEvent {
  PointerPhase phase = PointerPhase::Down;
  int64_t pointerId = kMousePointer;  // a finger's id for touches
  Vec2 position;                      // output pixels, y down
};

struct PointerData {
  int64_t pointerId = kMousePointer;
  Vec2 screenPosition;       // output pixels, y down
  Vec2 canvasPosition;       // canvas units, y up
  Vec2 pressCanvasPosition;  // where this pointer went down
  Canvas* canvas = nullptr;
  bool over = false;         // on release: still over the element that took the press
  bool cancelled = false;    // the release did not come from the user (the app left the screen)
};

// An element that takes a press keeps every later event of that pointer until it is released.
class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  virtual void OnPointerDown(const PointerData&) {}
  virtual void OnPointerDrag(const PointerData&) {}
  virtual void OnPointerUp(const PointerData&) {}
};

}  // namespace engine
