#pragma once
// An outline round an interface rectangle (a chosen tile, a highlighted entry): a closed line
// through its corners, the rectangle taken as anchored at the middle of its bottom edge. It is
// drawn on the object's canvas, by an "Outline" child, right over the object's own picture and
// under its later siblings: a screen canvas draws in hierarchy order, so SortingLayer and
// SortingOrder only travel with the outline for a renderer that sorts by them.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace rr {

class BorderLine : public engine::Component {
  RR_OBJECT(BorderLine, engine::Component)

 public:
  static void Reflect(engine::Fields<BorderLine>& f);

  // Canvas units per unit of Width: the sprites' 100 pixels per unit.
  static constexpr float CANVAS_UNITS_PER_UNIT = 100;

  std::string SortingLayer = "Default";
  int SortingOrder = 0;
  float Width = 0.2f;  // world units
  engine::Color Color{1, 1, 1, 1};

  void Awake() override;
  void Start() override;

  // The outline's corners for a rectangle of this size, from the middle of its bottom edge.
  static std::vector<engine::Vec2> Corners(float width, float height);

 private:
  bool hasRect = false;
  engine::Vec2 rect{};
};

}  // namespace rr
