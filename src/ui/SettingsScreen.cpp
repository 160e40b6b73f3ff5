#include "ui/SettingsScreen.h"

#include "engine/core/FieldCodec.h"
#include "flow/GameManager.h"

namespace rr {

void SettingsScreen::Reflect(engine::Fields<SettingsScreen>& f) {
  f.Method("Back", &SettingsScreen::Back).Method("Language", &SettingsScreen::Language);
}

void SettingsScreen::Back() {
  if (GameManager* gm = GameManager::Instance()) gm->GoToState(AppState::MainMenu, true, 0);
}

void SettingsScreen::Language() {
  if (GameManager* gm = GameManager::Instance()) gm->GoToState(AppState::Language, true, 0);
}

}  // namespace rr
