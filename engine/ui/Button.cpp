/*
 * Turns pointer presses and releases into clicks and keeps the tint of an Image on the same node
 * in step. A press sets pressed_, the release clears it and may go on to Click, and ApplyTint
 * works out the colour afresh from the current state.
 */
#include "engine/ui/Button.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"

namespace engine {

void Button::Reflect(Fields<Button>& f) {
  f.Field("OnClick", &Button::OnClick)
      .Field("Interactable", &Button::Interactable)
      .Field("NormalColor", &Button::NormalColor)
      .Field("PressedColor", &Button::PressedColor)
      .Field("DisabledColor", &Button::DisabledColor)
      .Method("Click", &Button::Click);
}

void Button::Click() {
  if (!Interactable || !IsActiveAndEnabled()) return;
  // Copies: a call may destroy this button (a screen closing itself).
  const std::vector<Call> calls = OnClick;
  // Tests empty if one of the calls destroyed this button; clicked is a member, so it is touched
  // only after that check.
  Ref<Button> self = this;
  for (const Call& call : calls) call.Invoke();
  if (self) clicked();
}

void Button::OnPointerDown(const PointerData&) {
  pressed_ = Interactable;
  ApplyTint();
}

void Button::OnPointerUp(const PointerData& data) {
  const bool wasPressed = pressed_;
  pressed_ = false;
  ApplyTint();
  if (wasPressed && data.over) Click();
}

void Button::OnDisable() {
  pressed_ = false;
  ApplyTint();
}

void Button::ApplyTint() {
  Node* node = GetNode();
  if (!node) return;
  if (auto* image = node->GetComponent<Image>())
    image->stateTint = !Interactable ? DisabledColor : pressed_ ? PressedColor : NormalColor;
}

}  // namespace engine
