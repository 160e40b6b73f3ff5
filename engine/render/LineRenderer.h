#pragma once
// A polyline of constant width, e.g. the predicted path of the puck. Drawn as one triangle
// strip; the colour runs from StartColor to EndColor along its length, times Color.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class LineRenderer : public Component {
  RR_OBJECT(LineRenderer, Component)

 public:
  static void Reflect(Fields<LineRenderer>& f);
  void OnEnable() override;
  void OnDisable() override;

  std::vector<Vec2> Points;
  // Points that begin a new piece: nothing joins them to the point before (a jump, e.g. a body
  // carried from one place to another). Ascending.
  std::vector<size_t> Breaks;
  bool UseWorldSpace = true;  // false: points are in the node's local space
  bool Loop = false;
  float Width = 0.1f;         // world units
  engine::Color Color;
  engine::Color StartColor;
  engine::Color EndColor;
  std::string SortingLayer = "Default";
  int OrderInLayer = 0;
};

// The strip's outline: two vertices per point (left, right of the direction of travel), with
// mitred joins limited so a sharp turn does not spike. For a loop the first pair repeats at the end.
std::vector<Vec2> BuildLineStrip(const std::vector<Vec2>& points, float width, bool loop);

}  // namespace engine
