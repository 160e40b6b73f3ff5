#pragma once
// A two-state toggle: its mark object is shown exactly while it is checked.
#include "engine/core/Component.h"
#include "engine/core/Node.h"

namespace rr {

class Checkbox : public engine::Component {
  RR_OBJECT(Checkbox, engine::Component)

 public:
  static void Reflect(engine::Fields<Checkbox>& f);

  bool IsChecked = false;
  bool CanUnchecked = true;  // false: a click only ever turns it on
  engine::Ref<engine::Node> ChackedMark;

  void Start() override { SetChecked(); }
  void Click();
  void SetChecked(bool isChecked);
  // Shows or hides the mark to match IsChecked.
  void SetChecked();
};

}  // namespace rr
