/*
 * Fills the pause screen whenever it is enabled. The sound caption is rewritten each time, while
 * the stage number and challenge name are written once and their references reset, so later
 * openings skip them. ToggleSound flips the shared mute setting first and then redraws the caption
 * from it.
 */
#include "flow/PauseDialog.h"

#include "audio/SoundSettings.h"
#include "engine/core/FieldCodec.h"
#include "engine/ui/Text.h"
#include "flow/DialogTypes.h"
#include "flow/GameManager.h"
#include "core/MessageSource.h"

namespace rr {

const char* ChallengeMessageKey(rr::Challenge challenge) {
  switch (challenge) {
    case rr::Challenge::NoNumberOfTries: return "510";
    case rr::Challenge::ShortPuckDirection: return "520";
    case rr::Challenge::WithoutPuckTrail: return "530";
    default: return nullptr;
  }
}

void PauseDialog::Reflect(engine::Fields<PauseDialog>& f) {
  f.Field("StageNumber", &PauseDialog::StageNumber)
      .Field("ChallengeText", &PauseDialog::ChallengeText)
      .Field("Challenge", &PauseDialog::Challenge)
      .Field("SoundLabel", &PauseDialog::SoundLabel)
      .Method("ToggleSound", &PauseDialog::ToggleSound);
}

void PauseDialog::ToggleSound() {
  SoundSettings::SetMuted(!SoundSettings::Muted());
  ShowSound();
}

void PauseDialog::ShowSound() {
  if (engine::Text* label = SoundLabel.Get())
    label->SetText(GetMessage("Sound") + " " + GetMessage(SoundSettings::Muted() ? "Off" : "On"));
}

void PauseDialog::OnEnable() {
  // Comes before the controller check, so the caption is right even when no controller exists.
  ShowSound();
  GameManager* controller = GameManager::InstanceIfAny();
  if (!controller) return;
  if (engine::Node* number = StageNumber.Get()) {
    ShowText(number, controller->StageText);
    StageNumber.Reset();
  }
  engine::Node* name = Challenge.Get();
  engine::Node* caption = ChallengeText.Get();
  // If either node or the challenge is missing, nothing is revealed and the reference is kept, so
  // the next opening tries again.
  if (name && caption && controller->Challenge != rr::Challenge::None) {
    caption->SetActive(true);
    name->SetActive(true);
    if (const char* key = ChallengeMessageKey(controller->Challenge)) ShowText(name, GetMessage(key));
    Challenge.Reset();
  }
}

}  // namespace rr
