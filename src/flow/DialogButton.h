#pragma once
// A button of a modal dialog: it answers the dialog with its action.
#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "flow/DialogTypes.h"

namespace rr {

class DialogButton : public engine::Component {
  RR_OBJECT(DialogButton, engine::Component)

 public:
  static void Reflect(engine::Fields<DialogButton>& f);

  // Real time: the press animation plays out first, and a dialog that stopped the game still closes.
  static constexpr float CLICK_DELAY = 0.5f;

  DialogAction Action = DialogAction::None;
  engine::Ref<engine::Node> Text;  // the label

  // Bound to the button's click. The answer is the one the button has now; the scene's dialog
  // manager is looked up only when the delay ends.
  void Click();
};

}  // namespace rr
