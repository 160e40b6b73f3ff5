/*
 * Drives the settings buttons: the sound steps, the language screen, the progress reset and the
 * way back. The sound handlers write through SoundSettings and then run Start again, which reads
 * the values back into the captions, so no copy is held here. A reset takes two presses:
 * ResetProgress only opens the card, and ConfirmReset clears the progress and closes the card
 * through CancelReset.
 */
#include "ui/SettingsScreen.h"

#include "audio/SoundSettings.h"
#include "engine/animation/Animator.h"
#include "engine/core/FieldCodec.h"
#include "engine/ui/Text.h"
#include "localization/MessageSource.h"
#include "flow/GameManager.h"
#include "flow/StagesMode.h"

namespace rr {

void SettingsScreen::Reflect(engine::Fields<SettingsScreen>& f) {
  f.Field("ResetConfirm", &SettingsScreen::ResetConfirm)
      .Field("ResetDone", &SettingsScreen::ResetDone)
      .Field("MusicLabel", &SettingsScreen::MusicLabel)
      .Field("EffectsLabel", &SettingsScreen::EffectsLabel)
      .Field("SoundLabel", &SettingsScreen::SoundLabel)
      .Method("StepMusic", &SettingsScreen::StepMusic)
      .Method("StepEffects", &SettingsScreen::StepEffects)
      .Method("ToggleSound", &SettingsScreen::ToggleSound)
      .Method("Back", &SettingsScreen::Back)
      .Method("Language", &SettingsScreen::Language)
      .Method("ResetProgress", &SettingsScreen::ResetProgress)
      .Method("ConfirmReset", &SettingsScreen::ConfirmReset)
      .Method("CancelReset", &SettingsScreen::CancelReset);
}

namespace {

// An unset label is skipped, so a scene may leave a caption out. The key is translated here but
// the value is shown as passed, so a caller with a word to show, such as On or Off, translates it
// first.
void Caption(engine::Text* label, const std::string& key, const std::string& value) {
  if (label) label->SetText(GetMessage(key) + " " + value);
}

}  // namespace

// Doubles as the refresh after each sound change, so whatever is added here must bear being
// repeated.
void SettingsScreen::Start() {
  Caption(MusicLabel.Get(), "Music", SoundSettings::Percent(SoundSettings::MusicVolume()));
  Caption(EffectsLabel.Get(), "Effects", SoundSettings::Percent(SoundSettings::EffectsVolume()));
  Caption(SoundLabel.Get(), "Sound", GetMessage(SoundSettings::Muted() ? "Off" : "On"));
}

void SettingsScreen::StepMusic() {
  SoundSettings::SetMusicVolume(SoundSettings::NextStep(SoundSettings::MusicVolume()));
  Start();
}

void SettingsScreen::StepEffects() {
  SoundSettings::SetEffectsVolume(SoundSettings::NextStep(SoundSettings::EffectsVolume()));
  Start();
}

void SettingsScreen::ToggleSound() {
  SoundSettings::SetMuted(!SoundSettings::Muted());
  Start();
}

void SettingsScreen::ResetProgress() {
  if (engine::Node* card = ResetConfirm.Get()) card->SetActive(true);
}

void SettingsScreen::ConfirmReset() {
  if (GameManager* gm = GameManager::Instance()) gm->Stages().ResetProgress();
  CancelReset();
  // Said, not only done: the note shows and fades by its own animation, from the start each time.
  if (engine::Node* note = ResetDone.Get()) {
    note->SetActive(true);
    // The last argument rewinds the state to time 0; a negative one would leave a state already
    // playing where it is.
    if (auto* animator = note->GetComponent<engine::Animator>()) animator->Play("Show", 0, 0);
  }
}

void SettingsScreen::CancelReset() {
  if (engine::Node* card = ResetConfirm.Get()) card->SetActive(false);
}

void SettingsScreen::Back() {
  // The back key closes the confirmation first.
  if (engine::Node* card = ResetConfirm.Get(); card && card->ActiveSelf()) {
    CancelReset();
    // Ends this press here; the next one, with the card closed, goes to the main menu.
    return;
  }
  if (GameManager* gm = GameManager::Instance()) gm->GoToState(AppState::MainMenu, true, 0);
}

void SettingsScreen::Language() {
  if (GameManager* gm = GameManager::Instance()) gm->GoToState(AppState::Language, true, 0);
}

}  // namespace rr
