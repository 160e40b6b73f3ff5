#pragma once
// The chosen historic match: the user plays for its first or its second team. What it shows
// of the match is scene content the controller fills.
#include "core/BackHandler.h"
#include "engine/core/Component.h"
#include "core/AppTypes.h"

namespace rr {

class GameInfoScreen : public engine::Component, public BackHandler {
  RR_OBJECT(GameInfoScreen, engine::Component)

 public:
  static void Reflect(engine::Fields<GameInfoScreen>& f);

  void PlayForCommand1();
  void PlayForCommand2();
  void Back() override;
};

}  // namespace rr
