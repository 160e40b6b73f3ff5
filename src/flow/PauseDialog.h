#pragma once
// The pause screen: also shows the stage number and, when the stage has one, its challenge.
#include "engine/core/Node.h"
#include "core/PlayoffTypes.h"
#include "flow/ScreenDialog.h"

namespace engine {
class Text;
}

namespace rr {

// The catalogue key of a challenge's name (its message code's number); none for None.
const char* ChallengeMessageKey(rr::Challenge challenge);

class PauseDialog : public ScreenDialog {
  RR_OBJECT(PauseDialog, ScreenDialog)

 public:
  static void Reflect(engine::Fields<PauseDialog>& f);

  // The mute toggle's caption ("Sound on" / "Sound off").
  engine::Ref<engine::Text> SoundLabel;
  void ToggleSound();

  // Each is written at the first pause and then let go: the scene is loaded afresh per stage,
  // so later pauses of the stage find the texts already right.
  engine::Ref<engine::Node> StageNumber;
  engine::Ref<engine::Node> ChallengeText;  // the caption; stays hidden without a challenge
  engine::Ref<engine::Node> Challenge;      // the challenge's name

  void OnEnable() override;

 private:
  void ShowSound();
};

}  // namespace rr
