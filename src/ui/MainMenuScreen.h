#pragma once
// The main menu: play (the game modes), the team screen and the settings.
#include "ui/MenuScreen.h"

namespace rr {

class MainMenuScreen : public MenuScreen {
  RR_OBJECT(MainMenuScreen, MenuScreen)

 public:
  static void Reflect(engine::Fields<MainMenuScreen>& f);

  void Play();
  void Team();
  void Settings();
};

}  // namespace rr
