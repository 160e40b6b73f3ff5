#pragma once
// A press-and-release target. A click (released over the button that took the press) runs the
// OnClick calls bound in content, then the C++ `clicked` signal. An Image on the same node is
// tinted while pressed or not interactable.
#include <vector>

#include "engine/core/Call.h"
#include "engine/core/Component.h"
#include "engine/ui/Pointer.h"
#include "engine/core/Signal.h"

namespace engine {

class Button : public Component, public PointerHandler {
  RR_OBJECT(Button, Component)

 public:
  static void Reflect(Fields<Button>& f);

  std::vector<Call> OnClick;
  bool Interactable = true;
  engine::Color NormalColor{1, 1, 1, 1};
  engine::Color PressedColor{0.78f, 0.78f, 0.78f, 1};
  engine::Color DisabledColor{0.6f, 0.6f, 0.6f, 0.5f};

  Signal<> clicked;

  // What a click does; also for keys and tests that stand for a tap.
  void Click();
  bool Pressed() const { return pressed_; }

  void OnPointerDown(const PointerData&) override;
  void OnPointerUp(const PointerData&) override;
  void OnEnable() override { ApplyTint(); }
  void OnDisable() override;
  void LateUpdate() override { ApplyTint(); }

 private:
  void ApplyTint();
  bool pressed_ = false;
};

}  // namespace engine
