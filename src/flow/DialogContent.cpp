/*
 * Fills a dialog through ShowText on the nodes it references; the longer SetData overloads pass
 * title and body to the two-argument one, so its rule for empty strings holds for them too.
 */
#include "flow/DialogContent.h"

#include "engine/core/FieldCodec.h"
#include "flow/DialogButton.h"
#include "flow/DialogTypes.h"
#include "core/MessageSource.h"

namespace rr {

void DialogContent::Reflect(engine::Fields<DialogContent>& f) {
  f.Field("Title", &DialogContent::Title)
      .Field("Content", &DialogContent::Content)
      .Field("ButtonAction", &DialogContent::ButtonAction)
      .Field("ButtonNegative", &DialogContent::ButtonNegative);
}

void DialogContent::SetData(const std::string& title, const std::string& content) {
  if (!title.empty()) ShowText(Title.Get(), title);
  if (!content.empty()) ShowText(Content.Get(), content);
}

void DialogContent::SetData(const std::string& title, const std::string& content, int /*fuel*/) {
  SetData(title, content);
}

void DialogContent::SetData(const std::string& title, const std::string& content, const std::string& actionText,
                            const std::string& negativeText) {
  // Title and body are written as given, while the button labels below go through GetMessage
  // first, so callers must pass finished text for the former and keys for the latter.
  SetData(title, content);
  if (DialogButton* button = ButtonAction.Get()) ShowText(button->Text.Get(), GetMessage(actionText));
  if (DialogButton* button = ButtonNegative.Get(); button && !negativeText.empty())
    ShowText(button->Text.Get(), GetMessage(negativeText));
}

}  // namespace rr
