/*
 * Keeps the mark in step with IsChecked: Start, Click and the setter all end in SetChecked(). Code
 * that writes the field directly must call it too.
 */
#include "ui/Checkbox.h"

#include "engine/core/FieldCodec.h"

namespace rr {

void Checkbox::Reflect(engine::Fields<Checkbox>& f) {
  f.Field("IsChecked", &Checkbox::IsChecked)
      .Field("CanUnchecked", &Checkbox::CanUnchecked)
      .Field("ChackedMark", &Checkbox::ChackedMark)
      .Method("Click", &Checkbox::Click);
}

void Checkbox::Click() {
  if (CanUnchecked) IsChecked = !IsChecked;
  else if (!IsChecked) IsChecked = true;
  SetChecked();
}

void Checkbox::SetChecked(bool isChecked) {
  IsChecked = isChecked;
  SetChecked();
}

void Checkbox::SetChecked() {
  // The mark may be unset; the state still changes then.
  if (engine::Node* mark = ChackedMark.Get()) mark->SetActive(IsChecked);
}

}  // namespace rr
