#pragma once
// Keeps an object of the rink's world (a figure's sprites) over the centre of its parent's
// interface rectangle, every frame through the main camera: so a menu can stand a dressed figure
// on a tile or a bracket slot, and it stays there whatever the window's shape. A SortingCorrector
// beside it moves the figure's sprites to "UI", which the game draws over the canvases.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace rr {

class CanvasAnchor : public engine::Component {
  RR_OBJECT(CanvasAnchor, engine::Component)

 public:
  static void Reflect(engine::Fields<CanvasAnchor>& f);

  engine::Vec2 Offset{0, 0};  // canvas units from the parent's centre, y up

  void Start() override;
  void LateUpdate() override { Place(); }
  void Place();
};

}  // namespace rr
