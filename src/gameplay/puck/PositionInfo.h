#pragma once
// Where a watched object must be for a demo try's shot: the puck's position hint wait reads it
// from the scene object of the try's timeline.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Node.h"

namespace rr {

class PositionInfo : public engine::Component {
  RR_OBJECT(PositionInfo, engine::Component)

 public:
  static void Reflect(engine::Fields<PositionInfo>& f);

  engine::Ref<engine::Node> Object;
  engine::Vec2 Position;  // world position
};

}  // namespace rr
