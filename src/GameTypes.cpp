/*
 * Fills the engine's type registry in one pass: first the engine's own groups for physics,
 * animation, rendering and UI, then the game's classes. Some game classes are registered one by
 * one here, others through group functions such as RegisterPuckTypes and RegisterMenuTypes that
 * are declared with their types. Nothing is kept in this code and nothing is returned; the effect
 * is what the registry holds afterwards. A new component needs a line here or in one of the group
 * functions before content can refer to it by name.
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
#include "gameplay/CameraContoller.h"
#include "gameplay/FastForward.h"
#include "gameplay/Game.h"
#include "localization/LocalizationTypes.h"
#include "gameplay/OnNeedDestroy.h"
#include "gameplay/Player.h"
#include "gameplay/Puck.h"
#include "gameplay/PuckTypes.h"
#include "gameplay/SetBlinkingVariant.h"
#include "gameplay/SetHittedVariant.h"
#include "gameplay/SetLosingVariant.h"
#include "gameplay/SetStayVariant.h"
#include "gameplay/StageTypes.h"
#include "level/MovementInfo.h"
#include "gameplay/JoystickWithCover.h"
#include "gameplay/RandomAngleJoystick.h"
#include "gameplay/SectorSpinner.h"
#include "gameplay/Spinner.h"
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
#include "gameplay/SoundOnBang.h"
#include "level/SortingCorrector.h"
#include "ui/MenuTypes.h"
#include "ui/ChallengeLabel.h"
#include "ui/NewGameNote.h"
#include "ui/PuckIcon.h"
#include "ui/WorldAnchor.h"
#include "teams/ShadowColorController.h"
#include "teams/SkinController.h"

namespace rr {

void RegisterGameTypes() {
  using engine::RegisterType;
  // The engine's four groups go in ahead of the game's types, so the built-in types are known by
  // the time the game's own are added.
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
  // State machine behaviours take their name as text beside the class, whereas the RegisterType
  // calls here pass the class alone. Renaming such a class does not change the string, so both
  // have to be considered when one is edited.
  engine::RegisterStateMachineBehaviour<SetHittedVariant>("SetHittedVariant");
  engine::RegisterStateMachineBehaviour<SetLosingVariant>("SetLosingVariant");
  engine::RegisterStateMachineBehaviour<SetStayVariant>("SetStayVariant");
  engine::RegisterStateMachineBehaviour<SetBlinkingVariant>("SetBlinkingVariant");
  engine::RegisterStateMachineBehaviour<OnNeedDestroy>("OnNeedDestroy");
  RegisterType<Puck>();
  RegisterPuckTypes();
  // StageSolver.cpp also calls this function by itself, and a second time in the same run when it
  // writes demos, so it has to tolerate being repeated.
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
