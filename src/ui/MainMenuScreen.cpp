#include "ui/MainMenuScreen.h"

#include "engine/core/FieldCodec.h"

namespace rr {

void MainMenuScreen::Reflect(engine::Fields<MainMenuScreen>& f) {
  f.Method("Play", &MainMenuScreen::Play).Method("Team", &MainMenuScreen::Team).Method("Settings", &MainMenuScreen::Settings);
}

void MainMenuScreen::Play() { GoTo(AppState::GameModes); }
void MainMenuScreen::Team() { GoTo(AppState::Team); }
void MainMenuScreen::Settings() { GoTo(AppState::Settings); }

}  // namespace rr
