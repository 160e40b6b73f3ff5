#pragma once
// One team slot of the playoffs bracket, with the figure standing in it.
#include "engine/core/Component.h"
#include "engine/core/Node.h"

namespace rr {

class Player;

class CommandCircle : public engine::Component {
  RR_OBJECT(CommandCircle, engine::Component)

 public:
  static void Reflect(engine::Fields<CommandCircle>& f);

  engine::Ref<rr::Player> Player;
};

}  // namespace rr
