#include "ui/MenuTypes.h"

#include "engine/core/Reflection.h"
#include "ui/GameModesScreen.h"
#include "ui/MainMenuScreen.h"
#include "ui/SaveNotice.h"
#include "ui/SettingsScreen.h"
#include "ui/StageBlock.h"
#include "ui/StageSelectionScreen.h"

namespace rr {

void RegisterMenuTypes() {
  engine::RegisterType<MenuScreen>();
  engine::RegisterType<MainMenuScreen>();
  engine::RegisterType<GameModesScreen>();
  engine::RegisterType<SettingsScreen>();
  engine::RegisterType<StageSelectionScreen>();
  engine::RegisterType<StageBlock>();
  engine::RegisterType<SaveNotice>();
}

}  // namespace rr
