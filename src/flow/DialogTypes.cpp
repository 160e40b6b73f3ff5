/*
 * Hands a text to ComponentExtension::SetText for each component of a node, so callers need not
 * know which one displays it, and registers the five dialog and screen types with the engine.
 */
#include "flow/DialogTypes.h"

#include "core/ComponentExtension.h"
#include "engine/core/Node.h"
#include "flow/DialogButton.h"
#include "flow/DialogContent.h"
#include "flow/DialogManager.h"
#include "flow/PauseDialog.h"
#include "flow/ScreenDialog.h"

namespace rr {

void ShowText(engine::Node* node, const std::string& text) {
  if (!node) return;
  for (engine::Component* c : node->Components()) ComponentExtension::SetText(c, text);
}

void RegisterDialogTypes() {
  using engine::RegisterType;
  RegisterType<DialogManager>();
  RegisterType<DialogButton>();
  RegisterType<DialogContent>();
  RegisterType<ScreenDialog>();
  RegisterType<PauseDialog>();
}

}  // namespace rr
