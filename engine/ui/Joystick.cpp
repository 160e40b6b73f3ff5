/*
 * Turns a pointer's position into an offset of length at most 1 and moves the knob by it. A press
 * inside the grab area sets held_; drags and releases do nothing unless it is set, so a refused
 * press silences the rest of that gesture. Bound calls run first, then the signal.
 */
#include "engine/ui/Joystick.h"

#include <algorithm>

#include "engine/core/FieldCodec.h"
#include "engine/core/Node.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Joystick::Reflect(Fields<Joystick>& f) {
  f.Field("Knob", &Joystick::Knob)
      .Field("Radius", &Joystick::Radius)
      .Field("Interactable", &Joystick::Interactable)
      .Field("GrabRadius", &Joystick::GrabRadius)
      .Field("OnPress", &Joystick::OnPress)
      .Field("OnRelease", &Joystick::OnRelease);
}

// A Radius of 0 or less falls back to half the area's smaller side: a 200 by 300 area gives 100.
// The 1e-3 floor keeps OffsetAt from dividing by zero on an empty area.
float Joystick::EffectiveRadius() const {
  if (Radius > 0) return Radius;
  auto* rt = GetComponent<RectTransform>();
  if (!rt) return 1;
  Rect r = rt->CanvasRect();
  return std::max(1e-3f, std::min(r.w, r.h) * 0.5f);
}

Vec2 Joystick::OffsetAt(Vec2 canvasPoint) const {
  auto* rt = GetComponent<RectTransform>();
  const Vec2 center = rt ? rt->CanvasRect().Center() : Vec2{};
  Vec2 offset = (canvasPoint - center) / EffectiveRadius();
  const float len = offset.Length();
  return len > 1 ? offset / len : offset;
}

void Joystick::Awake() {
  if (Node* knob = Knob.Get())
    if (auto* rt = knob->GetComponent<RectTransform>()) {
      knobRest_ = rt->AnchoredPosition;
      restKnown_ = true;
    }
}

void Joystick::PlaceKnob() {
  Node* knob = Knob.Get();
  auto* rt = knob ? knob->GetComponent<RectTransform>() : nullptr;
  if (!rt) return;
  // Catches the rest position here if Awake found no knob. It must be read before the first move,
  // or the knob would rest off its place.
  if (!restKnown_) {
    knobRest_ = rt->AnchoredPosition;
    restKnown_ = true;
  }
  rt->AnchoredPosition = knobRest_ + offset_ * EffectiveRadius();
}

void Joystick::OnPointerDown(const PointerData& data) {
  if (!Interactable) return;
  if (GrabRadius > 0) {
    auto* rt = GetComponent<RectTransform>();
    const Vec2 center = rt ? rt->CanvasRect().Center() : Vec2{};
    if ((data.canvasPosition - center).Length() > GrabRadius) return;
  }
  held_ = true;
  offset_ = OffsetAt(data.canvasPosition);
  PlaceKnob();
  // The bound calls may change or destroy this joystick. So the offset and the call list are
  // copied first, and self is checked before the signal is raised.
  const Vec2 at = offset_;
  Ref<Joystick> self = this;
  for (const Call& call : std::vector<Call>(OnPress)) call.Invoke();
  if (self) pressed(at);
}

void Joystick::OnPointerDrag(const PointerData& data) {
  if (!held_) return;
  offset_ = OffsetAt(data.canvasPosition);
  PlaceKnob();
  dragged(offset_);
}

void Joystick::OnPointerUp(const PointerData& data) {
  if (!held_) return;
  // A cancelled drag releases at the centre: no shot.
  const Vec2 at = data.cancelled ? Vec2{} : OffsetAt(data.canvasPosition);
  // State is cleared before anyone is told, so callbacks see Held() false and Offset() zero; the
  // release offset reaches them only as the argument.
  held_ = false;
  offset_ = {};
  PlaceKnob();
  Ref<Joystick> self = this;
  for (const Call& call : std::vector<Call>(OnRelease)) call.Invoke();
  if (self) released(at);
}

// Drops the hold without raising released; a later pointer up then finds held_ false and does
// nothing.
void Joystick::OnDisable() {
  held_ = false;
  offset_ = {};
  PlaceKnob();
}

}  // namespace engine
