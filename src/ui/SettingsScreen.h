#pragma once
// The settings: the language screen, and back to the main menu.
#include "engine/core/Component.h"

namespace rr {

class SettingsScreen : public engine::Component {
  RR_OBJECT(SettingsScreen, engine::Component)

 public:
  static void Reflect(engine::Fields<SettingsScreen>& f);

  void Back();
  void Language();
};

}  // namespace rr
