#pragma once
// A full-screen dialog of the game scene (win, lose, series, pause). Its buttons lead on to the
// next stage, a repeat, the demo, the mode's list or the main menu; the controller brings a
// player figure forward when it opens it and plays its timeline for a found bonus.
#include "engine/animation/PlayableDirector.h"
#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "core/AppTypes.h"

namespace rr {

class ScreenDialog : public engine::Component {
  RR_OBJECT(ScreenDialog, engine::Component)

 public:
  static void Reflect(engine::Fields<ScreenDialog>& f);

  // Real time, so the buttons work while the stage is paused.
  static constexpr float BUTTON_DELAY = 0.5f;
  static constexpr const char* FORWARD_SORTING_LAYER = "UI";
  // The card's mark of a near miss, shown by Show().
  static constexpr const char* SO_CLOSE = "So Close";
  static constexpr const char* CAMERA_TRACK = "Camera";

  engine::Ref<engine::Node> Text;  // the message line; the series write their messages here
  engine::Ref<engine::PlayableDirector> Timeline;

  // Buttons.
  void StartNextStage();
  void RepeatStage();
  void GameLobby();
  void DemoStage();
  void MainMenu();
  void Pause();
  // The controller.
  void Show();
  void PlayTimeline();

  // What the screens' buttons do after BUTTON_DELAY; the delay runs on the controller, so it
  // outlives the scene of the button.
  static void GoToStateAfterDelay(AppState state);
};

}  // namespace rr
