#pragma once
// The root of a dialog template: its title, body and two buttons, filled by whoever shows it.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Node.h"

namespace rr {

class DialogButton;

class DialogContent : public engine::Component {
  RR_OBJECT(DialogContent, engine::Component)

 public:
  static void Reflect(engine::Fields<DialogContent>& f);

  engine::Ref<engine::Node> Title;
  engine::Ref<engine::Node> Content;
  engine::Ref<DialogButton> ButtonAction;    // the affirmative button
  engine::Ref<DialogButton> ButtonNegative;

  // An empty title or body keeps the template's own text.
  void SetData(const std::string& title, const std::string& content);
  // Hint dialogs pass a fuel amount the layout does not show.
  void SetData(const std::string& title, const std::string& content, int fuel);
  // The labels are message keys. The affirmative label is always written; an empty negative
  // key keeps the template's label.
  void SetData(const std::string& title, const std::string& content, const std::string& actionText,
               const std::string& negativeText);
};

}  // namespace rr
