/*
 * Gathers the program's type registrations in one function, so that a single call makes the
 * classes known to the engine by name. The engine's own physics, animation, render and UI groups
 * come first, then the game's classes, some singly through RegisterType and some through group
 * functions such as RegisterStageTypes. State machine behaviours go through a template of their
 * own, which is handed the name as text. The function keeps no state and loads no content; it has
 * to run before content that names these types is read.
 */
#include "GameTypes.h"

#include "audio/AudioTypes.h"
#include "audio/Sounds.h"
#include "engine/animation/AnimationTypes.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/SdlRenderer.h"
#include "engine/ui/UiTypes.h"
#include "config/AppSettings.h"
#include "config/DataLists.h"
#include "core/EventManager.h"
#include "core/GameSupport.h"
#include "flow/DialogTypes.h"
#include "flow/GameManager.h"
#include "gameplay/camera/CameraContoller.h"
#include "gameplay/stage/FastForward.h"
#include "gameplay/stage/Game.h"
#include "localization/LocalizationTypes.h"
#include "gameplay/stage/OnNeedDestroy.h"
#include "gameplay/figures/Player.h"
#include "gameplay/puck/Puck.h"
#include "gameplay/puck/PuckTypes.h"
#include "gameplay/figures/SetBlinkingVariant.h"
#include "gameplay/figures/SetHittedVariant.h"
#include "gameplay/figures/SetLosingVariant.h"
#include "gameplay/figures/SetStayVariant.h"
#include "gameplay/stage/StageTypes.h"
#include "level/MovementInfo.h"
#include "gameplay/puck/JoystickWithCover.h"
#include "gameplay/puck/RandomAngleJoystick.h"
#include "gameplay/obstacles/SectorSpinner.h"
#include "gameplay/obstacles/Spinner.h"
#include "level/FlipByX.h"
#include "level/MovingByTrajectory.h"
#include "level/RandomObject.h"
#include "level/RandomPosition.h"
#include "level/RandomRotation.h"
#include "level/RandomSprite.h"
#include "level/Rotation.h"
#include "teams/CommandManager.h"
#include "level/AnimatorControllerSetter.h"
#include "level/Blink.h"
#include "level/BorderLine.h"
#include "level/CommandLogoAd.h"
#include "level/CountryFlagAd.h"
#include "level/DottedLine.h"
#include "gameplay/obstacles/SoundOnBang.h"
#include "gameplay/stage/PuckIcon.h"
#include "level/SortingCorrector.h"
#include "ui/MenuTypes.h"
#include "ui/ChallengeLabel.h"
#include "ui/NewGameNote.h"
#include "ui/WorldAnchor.h"
#include "teams/ShadowColorController.h"
#include "teams/SkinController.h"

namespace rr {

// RegisterType is a template over the class, so a new class needs both its header among the
// includes above and a line here, or a line in one of the group functions.
void RegisterGameTypes() {
  using engine::RegisterType;
  engine::RegisterPhysicsTypes();
  engine::RegisterAnimationTypes();
  engine::RegisterRenderTypes();
  engine::RegisterUiTypes();
  RegisterType<GameManager>();
  RegisterType<CameraContoller>();
  RegisterType<CommandLogoAd>();
  RegisterType<CountryFlagAd>();
  RegisterType<SortingCorrector>();
  RegisterType<AnimatorControllerSetter>();
  RegisterType<BorderLine>();
  RegisterType<EventManager>();
  RegisterType<Sounds>();
  RegisterType<CommandManager>();
  RegisterType<SkinController>();
  RegisterType<ShadowColorController>();
  RegisterType<GameSupport>();
  RegisterType<Game>();
  RegisterType<Player>();
  RegisterType<MovementInfo>();
  // Unlike RegisterType, this takes the name as text. Renaming the class leaves that text as it
  // was, so the string stays what content has to use until it is changed too.
  engine::RegisterStateMachineBehaviour<SetHittedVariant>("SetHittedVariant");
  engine::RegisterStateMachineBehaviour<SetLosingVariant>("SetLosingVariant");
  engine::RegisterStateMachineBehaviour<SetStayVariant>("SetStayVariant");
  engine::RegisterStateMachineBehaviour<SetBlinkingVariant>("SetBlinkingVariant");
  engine::RegisterStateMachineBehaviour<OnNeedDestroy>("OnNeedDestroy");
  RegisterType<Puck>();
  RegisterPuckTypes();
  // The stage solver calls this group by itself, and more than once in a process, so it has to
  // bear being repeated.
  RegisterStageTypes();
  RegisterMenuTypes();
  RegisterType<AppSettings>();
  RegisterType<DataLists>();
  RegisterLocalizationTypes();
  RegisterDialogTypes();
  RegisterAudioTypes();
  RegisterType<Blink>();
  RegisterType<DottedLine>();
  RegisterType<SoundOnBang>();
  RegisterType<PuckIcon>();
  RegisterType<ChallengeLabel>();
  RegisterType<NewGameNote>();
  RegisterType<WorldAnchor>();
  RegisterType<FastForward>();
  RegisterType<JoystickWithCover>();
  RegisterType<RandomAngleJoystick>();
  RegisterType<Spinner>();
  RegisterType<SectorSpinner>();
  RegisterType<MovingByTrajectory>();
  RegisterType<Rotation>();
  RegisterType<FlipByX>();
  RegisterType<RandomPosition>();
  RegisterType<RandomObject>();
  RegisterType<RandomRotation>();
  RegisterType<RandomSprite>();
}

}  // namespace rr
