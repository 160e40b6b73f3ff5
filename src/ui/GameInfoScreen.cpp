/*
 * Turns the two team buttons into GameForCommand1 and GameForCommand2, requested through
 * ScreenDialog's delayed change, while Back asks GameManager for GameSelection directly.
 */
#include "ui/GameInfoScreen.h"

#include "engine/core/FieldCodec.h"
#include "flow/GameManager.h"
#include "flow/ScreenDialog.h"

namespace rr {

void GameInfoScreen::Reflect(engine::Fields<GameInfoScreen>& f) {
  f.Method("PlayForCommand1", &GameInfoScreen::PlayForCommand1)
      .Method("PlayForCommand2", &GameInfoScreen::PlayForCommand2)
      .Method("Back", &GameInfoScreen::Back);
}

void GameInfoScreen::PlayForCommand1() { ScreenDialog::GoToStateAfterDelay(AppState::GameForCommand1); }
void GameInfoScreen::PlayForCommand2() { ScreenDialog::GoToStateAfterDelay(AppState::GameForCommand2); }

void GameInfoScreen::Back() {
  // Without a GameManager the press has no effect.
  if (GameManager* gm = GameManager::Instance()) gm->GoToState(AppState::GameSelection, true, 0);
}

}  // namespace rr
