#pragma once
// An outline round an interface rectangle (a highlighted list entry): a closed line through its
// corners, the rectangle taken as anchored at the middle of its bottom edge.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace rr {

class BorderLine : public engine::Component {
  RR_OBJECT(BorderLine, engine::Component)

 public:
  static void Reflect(engine::Fields<BorderLine>& f);

  std::string SortingLayer = "Default";
  int SortingOrder = 0;
  float Width = 0.2f;

  void Awake() override;
  void Start() override;

  // The outline's corners for a rectangle of this size, in the object's local space.
  static std::vector<engine::Vec2> Corners(float width, float height);

 private:
  bool hasRect = false;
  engine::Vec2 rect{};
};

}  // namespace rr
