#pragma once
// The on-screen aiming stick: a knob in a round area that follows the pointer. The offset is in
// the control's own units — the pointer's distance from the area's centre over Radius — and never
// longer than 1; y is up. Game code subscribes to `pressed`, `dragged` (every move while held) and
// `released` (with the offset at release; zero when the drag was cut short, e.g. by the app
// leaving the screen, so no shot goes off); content can bind OnPress / OnRelease calls.
#include <vector>

#include "engine/core/Call.h"
#include "engine/core/Component.h"
#include "engine/ui/Pointer.h"
#include "engine/core/Signal.h"

namespace engine {

class Joystick : public Component, public PointerHandler {
  RR_OBJECT(Joystick, Component)

 public:
  static void Reflect(Fields<Joystick>& f);

  Ref<Node> Knob;        // moved with the offset; rests where content put it
  float Radius = 0;      // canvas units; 0: half the area's smaller side
  bool Interactable = true;
  // A press counts only this close to the centre (canvas units), so a tap beside the knob
  // neither aims nor shoots; 0: anywhere on the area.
  float GrabRadius = 0;
  std::vector<Call> OnPress;
  std::vector<Call> OnRelease;

  Signal<Vec2> pressed;
  Signal<Vec2> dragged;
  Signal<Vec2> released;

  // The offset while held; zero otherwise.
  Vec2 Offset() const { return offset_; }
  bool Held() const { return held_; }
  // The offset a pointer at this canvas point gives (length at most 1).
  Vec2 OffsetAt(Vec2 canvasPoint) const;
  float EffectiveRadius() const;

  void Awake() override;
  void OnDisable() override;
  void OnPointerDown(const PointerData& data) override;
  void OnPointerDrag(const PointerData& data) override;
  void OnPointerUp(const PointerData& data) override;

 private:
  void PlaceKnob();
  Vec2 offset_{};
  Vec2 knobRest_{};
  bool held_ = false;
  bool restKnown_ = false;
};

}  // namespace engine
