/*
 * Pairs the blocks under Games with the legendary-game list by index at Awake; the index becomes
 * the block's StageNumber, which a press sends on.
 */
#include "ui/GameSelectionScreen.h"

#include <vector>

#include "config/DataLists.h"
#include "engine/core/FieldCodec.h"
#include "flow/GameManager.h"
#include "ui/GameBlock.h"

namespace rr {

void GameSelectionScreen::Reflect(engine::Fields<GameSelectionScreen>& f) {
  f.Field("Games", &GameSelectionScreen::Games).Method("Back", &GameSelectionScreen::Back);
}

void GameSelectionScreen::Awake() {
  if (!Games) return;
  const std::vector<GameBlock*> blocks = Games->GetComponentsInChildren<GameBlock>(true);
  DataLists* lists = DataLists::GetSettings();
  // Missing settings count as an empty list, so every block is hidden.
  const size_t games = lists ? lists->LegendaryGames.size() : 0;
  for (size_t p = 0; p < blocks.size(); ++p) {
    // With 10 blocks and 8 games, blocks 0 to 7 are filled and 8 and 9 hidden; games beyond the
    // last block get no button.
    if (p < games) blocks[p]->SetData(&lists->LegendaryGames[p], static_cast<int>(p));
    else blocks[p]->GetNode()->SetActive(false);
  }
}

void GameSelectionScreen::Back() {
  if (GameManager* gm = GameManager::Instance()) gm->GoToState(AppState::GameModes, true, 0);
}

}  // namespace rr
