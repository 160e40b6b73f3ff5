#pragma once
// The puck of one try: turns the joystick's drag into an aim, shoots, and reports when it moves
// and when it has stopped.
#include "engine/core/Component.h"
#include "engine/core/Signal.h"
#include "gameplay/Player.h"

namespace rr {

class Puck : public engine::Component {
  RR_OBJECT(Puck, engine::Component)

 public:
  static void Reflect(engine::Fields<Puck>& f);

  // Fires once when a shot is released / once when the puck has come to rest (or was stopped).
  engine::Signal<> OnPuckMove;
  engine::Signal<> OnPuckStop;

  // The figure that shoots; set by the stage game.
  engine::Ref<rr::Player> Player;
};

}  // namespace rr
