/*
 * Dresses the tile's figure in its team's kit at start and passes a press up to the team screen.
 */
#include "ui/TeamCheckbox.h"

#include "engine/core/FieldCodec.h"
#include "gameplay/figures/Player.h"
#include "teams/CommandManager.h"
#include "ui/TeamScreen.h"

namespace rr {

void TeamCheckbox::Reflect(engine::Fields<TeamCheckbox>& f) {
  f.Field("Command", &TeamCheckbox::Command).Field("FormType", &TeamCheckbox::FormType).Field("Player", &TeamCheckbox::Player).Method("Choose", &TeamCheckbox::Choose);
}

void TeamCheckbox::Start() {
  Checkbox::Start();
  // Written rr::Player because the field Player hides the class name here.
  if (rr::Player* figure = Player.Get()) figure->SetCommandData(CommandManager::GetCommandData(Command, FormType));
}

}  // namespace rr

namespace rr {

// A tile with no TeamScreen found above it ignores the press.
void TeamCheckbox::Choose() {
  if (TeamScreen* screen = GetNode()->GetComponentInParent<TeamScreen>()) screen->CheckCommand(this);
}

}  // namespace rr
