#pragma once
// A line on a canvas through Points (canvas units from the bottom-left corner of its node's
// parent rectangle, y up), drawn as one plain image per segment, Width thick. Segments are drawn
// as the rectangle around their two ends, so they are exact when horizontal or vertical (a
// bracket's lines, a frame); a slanted one shows as its bounding box.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class UiLine : public Component {
  RR_OBJECT(UiLine, Component)

 public:
  static void Reflect(Fields<UiLine>& f);

  std::vector<Vec2> Points;
  float Width = 6;
  engine::Color Color{1, 1, 1, 1};

  void Start() override { Rebuild(); }
  void SetPoints(std::vector<Vec2> points);
  // Makes the segment images again from Points.
  void Rebuild();
};

}  // namespace engine
