/*
 * Fills one stage button from the saved progress and starts that stage when pressed. SetData
 * stores the list position that Click later hands to GoToState, so it has to run before a press
 * can start the right stage.
 */
#include "ui/StageBlock.h"

#include <algorithm>
#include <string>

#include "core/Prefs.h"
#include "engine/core/FieldCodec.h"
#include "engine/ui/Text.h"
#include "flow/GameManager.h"

namespace rr {

void StageBlock::Reflect(engine::Fields<StageBlock>& f) {
  f.Field("Text", &StageBlock::Text)
      .Field("Stars", &StageBlock::Stars)
      .Field("Bonus", &StageBlock::Bonus)
      .Field("Cleared", &StageBlock::Cleared)
      .Field("StageNumber", &StageBlock::StageNumber)
      .Method("Click", &StageBlock::Click);
}

// Position 4 with index 12 shows "5" but reads the stars, the bonus and the cleared flag under key
// "12".
void StageBlock::SetData(int stage, int index) {
  if (!Text) return;
  Text->SetText(std::to_string(stage + 1));
  StageNumber = stage;
  const std::string key = std::to_string(index);
  const int stars = Prefs::GetInt(Prefs::Format(Prefs::STAGE_STARS, key), 0);
  // The count of three keeps slots[i] in range. Two stars scale up slots 0 and 1, and a saved
  // value above three is capped.
  if (Stars && Stars->ChildCount() == 3 && stars > 0) {
    const std::vector<engine::Node*> slots = Stars->Children();
    for (int i = 0; i < std::min(stars, 3); ++i)
      if (engine::Node* star = slots[i]->FindChild("Star")) star->SetLocalScale({1, 1, 0});
  }
  if (Bonus && Prefs::GetBool(Prefs::Format(Prefs::STAGE_BONUS, key), false)) Bonus->SetActive(true);
  // Empty stars would read as never played.
  if (Cleared && stars <= 0 && Prefs::GetBool(Prefs::Format(Prefs::STAGE_CLEARED, key), false)) {
    if (Stars) Stars->SetActive(false);
    Cleared->SetActive(true);
  }
}

void StageBlock::Click() {
  if (GameManager* gm = GameManager::Instance()) gm->GoToState(AppState::Game, true, StageNumber);
}

}  // namespace rr
