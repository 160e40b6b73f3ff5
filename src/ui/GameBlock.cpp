/*
 * Fills the block from one match and stores that match's list position; a press later hands the
 * position to GameManager along with the GameInfo state, so SetData has to come before Click.
 */
#include "ui/GameBlock.h"

#include <string>

#include "config/DataLists.h"
#include "engine/core/FieldCodec.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "flow/GameManager.h"
#include "teams/CommandManager.h"

namespace rr {

void GameBlock::Reflect(engine::Fields<GameBlock>& f) {
  f.Field("Command1Flag", &GameBlock::Command1Flag)
      .Field("Command2Flag", &GameBlock::Command2Flag)
      .Field("Year", &GameBlock::Year)
      .Field("StageNumber", &GameBlock::StageNumber)
      .Method("Click", &GameBlock::Click);
}

void GameBlock::SetData(const LegendaryGame* game, int stage) {
  // Leaves the block wholly unchanged when the match or a widget is missing: StageNumber is
  // assigned last, so a press still uses the number it had.
  if (!game || !Command1Flag || !Command2Flag || !Year) return;
  Year->SetText(std::to_string(game->Year));
  Command1Flag->Sprite = CommandManager::GetCountryFlag(game->Command1);
  Command2Flag->Sprite = CommandManager::GetCountryFlag(game->Command2);
  StageNumber = stage;
}

void GameBlock::Click() {
  if (GameManager* gm = GameManager::Instance()) gm->GoToState(AppState::GameInfo, true, StageNumber);
}

}  // namespace rr
