#include "flow/DialogButton.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/Log.h"
#include "flow/DialogManager.h"
#include "flow/GameManager.h"

namespace rr {

void DialogButton::Reflect(engine::Fields<DialogButton>& f) {
  f.Field("Action", &DialogButton::Action).Field("Text", &DialogButton::Text).Method("Click", &DialogButton::Click);
}

void DialogButton::Click() {
  engine::Log(GetNode() ? GetNode()->Name() : Name());
  const DialogAction answer = Action;
  // The delay runs on the controller: this button goes with the dialog it closes.
  ExecuteActionAfterDelayCommand(
      [answer] {
        if (DialogManager* manager = DialogManager::InstanceIfAny()) manager->ExecuteAction(answer);
      },
      CLICK_DELAY)
      .Execute();
}

}  // namespace rr
