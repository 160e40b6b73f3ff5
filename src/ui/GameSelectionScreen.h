#pragma once
// The legendary-game list: the blocks authored under Games are filled from the list of historic
// matches in order, the ones left over hidden.
#include "core/BackHandler.h"
#include "engine/core/Component.h"
#include "engine/core/Node.h"

namespace rr {

class GameSelectionScreen : public engine::Component, public BackHandler {
  RR_OBJECT(GameSelectionScreen, engine::Component)

 public:
  static void Reflect(engine::Fields<GameSelectionScreen>& f);

  engine::Ref<engine::Node> Games;

  void Awake() override;
  void Back() override;
};

}  // namespace rr
