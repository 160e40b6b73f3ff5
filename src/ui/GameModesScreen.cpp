/*
 * Maps each button to one AppState and passes it to the inherited GoTo. Back is reachable both by
 * its reflected name and through BackHandler, which the back key uses.
 */
#include "ui/GameModesScreen.h"

#include "engine/core/FieldCodec.h"

namespace rr {

void GameModesScreen::Reflect(engine::Fields<GameModesScreen>& f) {
  f.Method("Back", &GameModesScreen::Back)
      .Method("Stages", &GameModesScreen::Stages)
      .Method("Playoff", &GameModesScreen::Playoff)
      .Method("LegendaryGames", &GameModesScreen::LegendaryGames);
}

void GameModesScreen::Back() { GoTo(AppState::MainMenu); }
void GameModesScreen::Stages() { GoTo(AppState::StageSelection); }
void GameModesScreen::Playoff() { GoTo(AppState::Playoffs); }
void GameModesScreen::LegendaryGames() { GoTo(AppState::GameSelection); }

}  // namespace rr
