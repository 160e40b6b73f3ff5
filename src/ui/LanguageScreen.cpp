/*
 * Requests the Settings state from Back, which is reachable by its reflected name and through
 * BackHandler.
 */
#include "ui/LanguageScreen.h"

#include "engine/core/FieldCodec.h"
#include "flow/GameManager.h"

namespace rr {

void LanguageScreen::Reflect(engine::Fields<LanguageScreen>& f) { f.Method("Back", &LanguageScreen::Back); }

void LanguageScreen::Back() {
  if (GameManager* gm = GameManager::Instance()) gm->GoToState(AppState::Settings, true, 0);
}

}  // namespace rr
