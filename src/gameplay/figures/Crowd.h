#pragma once
// The stands around the rink. At a goal the stage game asks every crowd to cheer: the animator on
// the same node plays its "Cheer" state (the fans jump in a wave along the stands).
#include "engine/core/Component.h"

namespace rr {

class Crowd : public engine::Component {
  RR_OBJECT(Crowd, engine::Component)

 public:
  static void Reflect(engine::Fields<Crowd>& f);
  static constexpr const char* STATE_CHEER = "Cheer";

  void Cheer();
};

}  // namespace rr
