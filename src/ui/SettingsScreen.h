#pragma once
// The settings: the language screen, a reset of the stages' progress (after a confirmation),
// and back to the main menu.
#include "core/BackHandler.h"
#include "engine/core/Component.h"
#include "engine/core/Node.h"

namespace engine {
class Text;
}

namespace rr {

class SettingsScreen : public engine::Component, public BackHandler {
  RR_OBJECT(SettingsScreen, engine::Component)

 public:
  static void Reflect(engine::Fields<SettingsScreen>& f);

  // The confirmation card, authored hidden.
  engine::Ref<engine::Node> ResetConfirm;
  engine::Ref<engine::Node> ResetDone;  // optional: the note that says the progress is gone
  // The sound buttons' captions, which show the current values.
  engine::Ref<engine::Text> MusicLabel;
  engine::Ref<engine::Text> EffectsLabel;
  engine::Ref<engine::Text> SoundLabel;

  void Start() override;
  void StepMusic();
  void StepEffects();
  void ToggleSound();
  void Back() override;
  void Language();
  void ResetProgress();
  void ConfirmReset();
  void CancelReset();
};

}  // namespace rr
