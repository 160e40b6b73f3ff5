#pragma once
// The rotation a watched object must reach for a demo try's shot (the puck's angle hint wait).
#include "engine/core/Component.h"
#include "engine/core/Node.h"

namespace rr {

class AngleInfo : public engine::Component {
  RR_OBJECT(AngleInfo, engine::Component)

 public:
  static void Reflect(engine::Fields<AngleInfo>& f);

  engine::Ref<engine::Node> Object;
  float Angle = 0;  // world rotation about the view axis, degrees in 0...360
};

}  // namespace rr
