#pragma once
// The main menu: play (the game modes), the team screen, the settings and, where the platform
// lets a program end itself (the desktop), quit.
#include "ui/MenuScreen.h"

namespace rr {

class MainMenuScreen : public MenuScreen {
  RR_OBJECT(MainMenuScreen, MenuScreen)

 public:
  static void Reflect(engine::Fields<MainMenuScreen>& f);

  // Shown only where there is a way to quit.
  engine::Ref<engine::Node> QuitButton;

  void Awake() override;
  void Play();
  void Team();
  void Settings();
  void Quit();
};

}  // namespace rr
