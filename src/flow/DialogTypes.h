#pragma once
// Answers of the modal dialogs, the text shortcut the dialogs share, and the registration of
// the dialog and stage-end screen types for content.
#include <string>

#include "engine/core/Enum.h"

namespace engine {
class Node;
}

namespace rr {

// The answer a dialog button gives. Any is never a button: a callback stored under it runs
// whichever button answers. Values are stored in content: never change them.
RR_ENUM(DialogAction, None = 0, Yes = 10, No = 20, OK = 30, Cancel = 40, Action = 50, Any = 100)

// Shows `text` on the text elements of `node`; nothing without a node. Dialog texts are node
// references so the screens work with whatever text element the layout puts there.
void ShowText(engine::Node* node, const std::string& text);

void RegisterDialogTypes();

}  // namespace rr
