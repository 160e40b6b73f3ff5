#pragma once
// The scene's modal dialog: shows a copy of a dialog template in its container, stores the
// callbacks by answer, and closes the dialog when a button (or the full-screen trigger behind
// it) answers. Its own node is active exactly while a dialog is shown.
#include <map>
#include <memory>

#include "core/Singleton.h"
#include "engine/core/Node.h"
#include "flow/DialogTypes.h"
#include "flow/GameManager.h"

namespace rr {

class DialogButton;

class DialogManager : public Singleton<DialogManager> {
  RR_OBJECT(DialogManager, Singleton<DialogManager>)

 public:
  // Shared with the caller: the map given to Show is the one emptied after the answer.
  using ActionMap = std::map<DialogAction, GameManager::Action>;

  static void Reflect(engine::Fields<DialogManager>& f);

  engine::Ref<engine::Node> DialogContainer;
  engine::Ref<DialogButton> Trigger;  // answers with the finish action of the dialog shown
  std::shared_ptr<ActionMap> Actions;

  // Replaces any dialog shown (its callbacks are dropped unrun) and returns the new copy of
  // `dialogContent`, or none without a container or a template. Stops game time unless asked not to.
  engine::Node* Show(const engine::Node* dialogContent, std::shared_ptr<ActionMap> actions, DialogAction finishAction);
  engine::Node* Show(const engine::Node* dialogContent, bool isTimeScaleZero, std::shared_ptr<ActionMap> actions,
                     DialogAction finishAction);
  // Closes the dialog and game time runs again; then the Any callback, then the one for `action`.
  void ExecuteAction(DialogAction action);

  // Forgets the previous scene's manager, so the accessor finds this one.
  void Awake() override;

 private:
  void Hide(bool isActionsClear);
};

}  // namespace rr
