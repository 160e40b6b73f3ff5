#pragma once
// The settings: the language screen, and back to the main menu.
#include "core/BackHandler.h"
#include "engine/core/Component.h"

namespace rr {

class SettingsScreen : public engine::Component, public BackHandler {
  RR_OBJECT(SettingsScreen, engine::Component)

 public:
  static void Reflect(engine::Fields<SettingsScreen>& f);

  void Back() override;
  void Language();
};

}  // namespace rr
