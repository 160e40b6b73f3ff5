/*
 * Sends the menu's buttons to their states through the inherited GoTo and ties quitting to the
 * quit callback in AppServices: while none is set, Quit does nothing.
 */
#include "ui/MainMenuScreen.h"

#include "engine/core/FieldCodec.h"
#include "core/AppServices.h"

namespace rr {

void MainMenuScreen::Reflect(engine::Fields<MainMenuScreen>& f) {
  f.Field("QuitButton", &MainMenuScreen::QuitButton)
      .Method("Play", &MainMenuScreen::Play)
      .Method("Team", &MainMenuScreen::Team)
      .Method("Settings", &MainMenuScreen::Settings)
      .Method("Quit", &MainMenuScreen::Quit);
}

void MainMenuScreen::Awake() {
  // This override replaces the base version, so without the call the extra link button would never
  // be set up.
  MenuScreen::Awake();
  if (engine::Node* quit = QuitButton.Get(); quit && !AppServices::Get().quit) quit->SetActive(false);
}

void MainMenuScreen::Quit() {
  if (AppServices::Get().quit) AppServices::Get().quit();
}

void MainMenuScreen::Play() { GoTo(AppState::GameModes); }
void MainMenuScreen::Team() { GoTo(AppState::Team); }
void MainMenuScreen::Settings() { GoTo(AppState::Settings); }

}  // namespace rr
