/*
 * Shows one modal dialog at a time by copying a template into the container, and ends it by
 * running the callbacks stored for the answer. Show hides the old dialog first, so its map is
 * emptied before the new one goes into Actions. An answer arrives in ExecuteAction, which hides
 * the dialog and then runs callbacks from that map. Both paths share Hide, whose flag decides
 * whether the callbacks survive.
 */
#include "flow/DialogManager.h"

#include <string>
#include <utility>

#include "engine/core/FieldCodec.h"
#include "engine/ui/EventSystem.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "flow/DialogButton.h"

namespace rr {
namespace {

bool IsNamedType(const engine::TypeInfo& type, const char* name) { return type.IsNamed(name); }

// Sets a reflected field by name from JSON. An unknown field is ignored and a content error is
// only logged, so the dialog is still shown.
void WriteField(engine::Component& target, const char* field, const engine::Json& value) {
  const engine::FieldInfo* info = target.Type().FindField(field);
  if (!info) return;
  engine::LoadContext context(nullptr, target.Type().name);
  try {
    info->read(target, value, context, std::string("/") + field);
    context.RunDeferred();
  } catch (const engine::ContentError& e) {
    engine::LogError(e.what());
  }
}

// Zero offsets from the container's edges. The layout rectangle is reached by type and field
// name, so the dialogs do not depend on the UI classes.
void FillContainer(engine::Node* dialog) {
  for (engine::Component* c : dialog->Components())
    if (IsNamedType(c->Type(), "RectTransform")) {
      WriteField(*c, "AnchoredPosition", engine::Json::array({0, 0}));
      WriteField(*c, "SizeDelta", engine::Json::array({0, 0}));
      return;
    }
}

GameManager::Action CallbackFor(const DialogManager::ActionMap& actions, DialogAction action) {
  auto it = actions.find(action);
  return it == actions.end() ? GameManager::Action{} : it->second;
}

}  // namespace

void DialogManager::Reflect(engine::Fields<DialogManager>& f) {
  f.Field("DialogContainer", &DialogManager::DialogContainer).Field("Trigger", &DialogManager::Trigger);
}

void DialogManager::Awake() { ClearInstance(); }

engine::Node* DialogManager::Show(const engine::Node* dialogContent, std::shared_ptr<ActionMap> actions,
                                  DialogAction finishAction) {
  return Show(dialogContent, true, std::move(actions), finishAction);
}

engine::Node* DialogManager::Show(const engine::Node* dialogContent, bool isTimeScaleZero,
                                  std::shared_ptr<ActionMap> actions, DialogAction finishAction) {
  // Runs before the checks below, so a call that returns null has still closed the previous
  // dialog. The map passed in must not be the one still held in Actions: it would be emptied here.
  Hide(true);
  engine::Node* container = DialogContainer.Get();
  engine::World* world = GetWorld();
  if (!container || !dialogContent || !world) return nullptr;
  engine::Node* dialog = world->Instantiate(*dialogContent, container);
  if (!dialog) return nullptr;
  dialog->SetPosition({});
  dialog->SetLocalEuler({});
  dialog->SetRotation(0);
  FillContainer(dialog);
  GetNode()->SetActive(true);
  if (DialogButton* trigger = Trigger.Get()) trigger->Action = finishAction;
  Actions = std::move(actions);
  if (isTimeScaleZero) world->SetTimeScale(0);
  return dialog;
}

void DialogManager::Hide(bool isActionsClear) {
  engine::World* world = GetWorld();
  const bool wasShown = GetNode()->ActiveSelf();
  GetNode()->SetActive(false);
  if (engine::Node* container = DialogContainer.Get(); container && world)
    for (engine::Node* child : container->Children()) world->Destroy(child);
  if (isActionsClear && Actions) Actions->clear();
  if (world) {
    world->SetTimeScale(1);
    // An answer given late (a delayed button) closes under a finger that may tap again.
    if (wasShown) world->HoldPointerPresses(engine::UiEventSystem::kSettleSeconds);
  }
}

void DialogManager::ExecuteAction(DialogAction action) {
  // Keeps the map's entries for the lookups below. Hiding comes before the callbacks, so a dialog
  // or time scale that one of them sets is not undone here.
  Hide(false);
  // This second owner keeps the map alive when a callback's Show replaces Actions.
  std::shared_ptr<ActionMap> answered = Actions;
  if (!answered) return;
  // Taken out first: a callback may show the next dialog, which empties this map under it.
  GameManager::Action any = CallbackFor(*answered, DialogAction::Any);
  GameManager::Action own = CallbackFor(*answered, action);
  if (any) any();
  if (own) own();
  answered->clear();
}

}  // namespace rr
