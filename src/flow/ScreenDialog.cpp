#include "flow/ScreenDialog.h"

#include <string_view>
#include <vector>

#include "core/ArrayExtension.h"
#include "core/ComponentExtension.h"
#include "core/GameSupport.h"
#include "core/TimelineExtension.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/World.h"
#include "flow/GameManager.h"
#include "gameplay/camera/CameraContoller.h"
#include "gameplay/figures/Player.h"
#include "gameplay/stage/Attack.h"
#include "gameplay/stage/Game.h"

namespace rr {
namespace {

bool IsNamedType(const engine::TypeInfo& type, const char* name) { return type.IsNamed(name); }

// The camera the renderer draws with: the first active one, depth first from the roots.
engine::Component* FindMainCamera(const engine::Node* node) {
  // An inactive node ends the search of its whole subtree, since nothing below it can be active in
  // the hierarchy either.
  if (!node->ActiveInHierarchy()) return nullptr;
  // A node's own components come before its children, so a camera on a parent wins over one nested
  // beneath it.
  for (engine::Component* c : node->Components())
    if (c->Enabled() && IsNamedType(c->Type(), "Camera")) return c;
  for (engine::Node* child : node->Children())
    if (engine::Component* camera = FindMainCamera(child)) return camera;
  return nullptr;
}

engine::Component* FindMainCamera(const engine::World* world) {
  if (!world) return nullptr;
  for (engine::Node* root : world->Roots())
    if (engine::Component* camera = FindMainCamera(root)) return camera;
  return nullptr;
}

// There is no sorting group yet: each sprite renderer of the figure moves to the layer itself,
// keeping its own order, so the parts stay stacked as drawn. Order 1000 comes with the group.
void MoveToLayer(engine::Node* node, const char* layer) {
  // A node without components has nothing to pass on, but its children are still visited.
  std::vector<engine::Component*> components = node->Components();
  if (!components.empty()) ComponentExtension::SetLayerName(components.front(), layer);
  for (engine::Node* child : node->Children()) MoveToLayer(child, layer);
}

// The first node of that name below `parent`, depth first: a dialog's parts sit on its card.
engine::Node* FindBelow(engine::Node* parent, std::string_view name) {
  for (engine::Node* child : parent->Children()) {
    if (child->Name() == name) return child;
    if (engine::Node* found = FindBelow(child, name)) return found;
  }
  return nullptr;
}

}  // namespace

void ScreenDialog::Reflect(engine::Fields<ScreenDialog>& f) {
  // These names are a contract: StagesMode::CountBonus asks for "PlayTimeline" by its text, so a
  // rename has to be made in both places.
  f.Field("Text", &ScreenDialog::Text)
      .Field("Timeline", &ScreenDialog::Timeline)
      .Method("StartNextStage", &ScreenDialog::StartNextStage)
      .Method("RepeatStage", &ScreenDialog::RepeatStage)
      .Method("GameLobby", &ScreenDialog::GameLobby)
      .Method("DemoStage", &ScreenDialog::DemoStage)
      .Method("MainMenu", &ScreenDialog::MainMenu)
      .Method("Pause", &ScreenDialog::Pause)
      .Method("Show", &ScreenDialog::Show)
      .Method("PlayTimeline", &ScreenDialog::PlayTimeline);
}

void ScreenDialog::GoToStateAfterDelay(AppState state) {
  ExecuteActionAfterDelayCommand(
      [state] {
        // The controller is looked up when the delay ends, not when the button is pressed. The
        // lambda holds only the state, so it needs nothing of the dialog by then.
        if (GameManager* controller = GameManager::InstanceIfAny()) controller->GoToState(state, true, 0);
      },
      BUTTON_DELAY)
      .Execute();
}

void ScreenDialog::StartNextStage() { GoToStateAfterDelay(AppState::StageStartNext); }
void ScreenDialog::RepeatStage() { GoToStateAfterDelay(AppState::StageRepeat); }
void ScreenDialog::GameLobby() { GoToStateAfterDelay(AppState::GameLobby); }
void ScreenDialog::DemoStage() { GoToStateAfterDelay(AppState::StageDemo); }
void ScreenDialog::MainMenu() { GoToStateAfterDelay(AppState::MainMenu); }

void ScreenDialog::Pause() {
  if (GameManager* controller = GameManager::InstanceIfAny()) controller->Pause();
}

void ScreenDialog::Show() {
  Game* game = Game::InstanceIfAny();
  // A near miss says so on the card of the lost stage or shot.
  if (auto* attack = dynamic_cast<Attack*>(game); attack && attack->IsNearMiss())
    if (engine::Node* soClose = FindBelow(GetNode(), SO_CLOSE)) soClose->SetActive(true);
  engine::Node* stage = game ? game->GetNode() : nullptr;
  // The stage's own "Objects", not the registered one of the scene.
  engine::Node* objects = stage ? stage->FindChild(GameSupport::OBJECT_OBJECTS) : nullptr;
  if (!objects) return;
  std::vector<Player*> figures = objects->GetComponentsInChildren<Player>();
  if (figures.empty()) return;
  engine::Node* figure = ArrayExtension::GetRandomValue(figures)->GetNode();
  MoveToLayer(figure, FORWARD_SORTING_LAYER);
  if (engine::Node* corners = figure->FindChild(GameSupport::OBJECT_CORNERS)) corners->SetActive(false);
  if (CameraContoller* camera = CameraContoller::OfMainCamera(GetWorld())) camera->GetCloseToObject(figure);
}

void ScreenDialog::PlayTimeline() {
  engine::PlayableDirector* timeline = Timeline.Get();
  if (!timeline) return;
  // The binding comes before Play and is renewed on each call, so the track follows whichever
  // camera is active now. Without an active camera the lookup gives null, and the timeline is
  // started all the same.
  TimelineExtension::BindTimelineTracks(timeline, {{CAMERA_TRACK, FindMainCamera(GetWorld())}});
  timeline->Play();
}

}  // namespace rr
