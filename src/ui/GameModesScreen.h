#pragma once
// The game modes: the stages, the tournament and the legendary games.
#include "core/BackHandler.h"
#include "ui/MenuScreen.h"

namespace rr {

class GameModesScreen : public MenuScreen, public BackHandler {
  RR_OBJECT(GameModesScreen, MenuScreen)

 public:
  static void Reflect(engine::Fields<GameModesScreen>& f);

  void Back() override;
  void Stages();
  void Playoff();
  void LegendaryGames();
};

}  // namespace rr
