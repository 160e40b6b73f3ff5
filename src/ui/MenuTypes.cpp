/*
 * Makes the menu components known to the engine's reflection, one RegisterType call per class, so
 * that content can name them. A new menu component needs its include and a line in this list.
 */
#include "ui/MenuTypes.h"

#include "engine/core/Reflection.h"
#include "flow/CommandCircle.h"
#include "flow/PlayoffScore.h"
#include "flow/PlayoffsScreen.h"
#include "ui/ButtonAnimation.h"
#include "ui/CanvasAnchor.h"
#include "ui/Checkbox.h"
#include "ui/GameBlock.h"
#include "ui/GameInfoScreen.h"
#include "ui/GameModesScreen.h"
#include "ui/GameSelectionScreen.h"
#include "ui/LanguageScreen.h"
#include "ui/LanguageSelector.h"
#include "ui/MainMenuScreen.h"
#include "ui/Page.h"
#include "ui/Pages.h"
#include "ui/SaveNotice.h"
#include "ui/SettingsScreen.h"
#include "ui/StageBlock.h"
#include "ui/StageSelectionScreen.h"
#include "ui/TeamCheckbox.h"
#include "ui/TeamScreen.h"

namespace rr {

void RegisterMenuTypes() {
  using engine::RegisterType;
  // The shared base is registered as a type of its own; its header arrives through those of the
  // classes derived from it.
  RegisterType<MenuScreen>();
  RegisterType<MainMenuScreen>();
  RegisterType<GameModesScreen>();
  RegisterType<SettingsScreen>();
  RegisterType<StageSelectionScreen>();
  RegisterType<StageBlock>();
  RegisterType<SaveNotice>();
  RegisterType<Checkbox>();
  RegisterType<TeamCheckbox>();
  RegisterType<TeamScreen>();
  // GameSelectionScreen searches for GameBlock components under its Games node, so the two are
  // needed together.
  RegisterType<GameBlock>();
  RegisterType<GameSelectionScreen>();
  RegisterType<GameInfoScreen>();
  // Pages expects a Page on each child of its container and follows the links Page reflects.
  RegisterType<Page>();
  RegisterType<Pages>();
  RegisterType<ButtonAnimation>();
  RegisterType<CanvasAnchor>();
  // This class and the next two are declared under flow, not ui.
  RegisterType<CommandCircle>();
  RegisterType<PlayoffScore>();
  RegisterType<PlayoffsScreen>();
  RegisterType<LanguageSelector>();
  RegisterType<LanguageScreen>();
}

}  // namespace rr
