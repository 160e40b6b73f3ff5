/*
 * Registers the interface component types with one call apiece; a component added later needs its
 * header included here and its own RegisterType line before content files can name it.
 */
#include "engine/ui/UiTypes.h"

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GridLayout.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/OverSprites.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScreenFill.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiLine.h"

namespace engine {

void RegisterUiTypes() {
  RegisterType<Canvas>();
  RegisterType<RectTransform>();
  RegisterType<Image>();
  RegisterType<Text>();
  RegisterType<Button>();
  RegisterType<Joystick>();
  RegisterType<GridLayout>();
  RegisterType<UiLine>();
  RegisterType<ScreenFill>();
  RegisterType<OverSprites>();
}

}  // namespace engine
