/*
 * Pairs the stage blocks with the configured stage templates on Awake, giving each block its list
 * position and the index taken from the template's name.
 */
#include "ui/StageSelectionScreen.h"

#include <vector>

#include "config/DataLists.h"
#include "engine/core/FieldCodec.h"
#include "flow/GameManager.h"
#include "gameplay/stage/Game.h"
#include "ui/StageBlock.h"

namespace rr {

void StageSelectionScreen::Reflect(engine::Fields<StageSelectionScreen>& f) {
  f.Field("Stages", &StageSelectionScreen::Stages).Method("Back", &StageSelectionScreen::Back);
}

void StageSelectionScreen::Awake() {
  if (!Stages) return;
  const std::vector<StageBlock*> blocks = Stages->GetComponentsInChildren<StageBlock>(true);
  if (blocks.empty()) return;
  DataLists* lists = DataLists::GetSettings();
  // Without the lists the count is 0, so the null pointer is not followed below and all blocks are
  // hidden. With 20 blocks and 12 valid stages, blocks 0 to 11 are filled and 12 to 19 hidden.
  const size_t stages = lists ? lists->AttackStages.size() : 0;
  for (size_t p = 0; p < blocks.size(); ++p) {
    engine::Node* templ = p < stages ? lists->AttackStages[p].Get() : nullptr;
    if (templ) blocks[p]->SetData(static_cast<int>(p), Game::GetStageIndex(templ->Name()));
    else blocks[p]->GetNode()->SetActive(false);
  }
}

void StageSelectionScreen::Back() {
  if (GameManager* gm = GameManager::Instance()) gm->GoToState(AppState::GameModes, true, 0);
}

}  // namespace rr
