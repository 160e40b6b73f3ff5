/*
 * Measures the node's canvas rectangle in Awake and turns it into a closed line on a new child
 * node in Start. The size is read once, so a rectangle resized later keeps its first outline.
 */
#include "level/BorderLine.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiLine.h"

namespace rr {

void BorderLine::Reflect(engine::Fields<BorderLine>& f) {
  f.Field("SortingLayer", &BorderLine::SortingLayer)
      .Field("SortingOrder", &BorderLine::SortingOrder)
      .Field("Width", &BorderLine::Width)
      .Field("Color", &BorderLine::Color);
}

std::vector<engine::Vec2> BorderLine::Corners(float w, float h) {
  return {{-w / 2, h}, {w / 2, h}, {w / 2, 0}, {-w / 2, 0}};
}

void BorderLine::Awake() {
  if (auto* r = GetComponent<engine::RectTransform>()) {
    const engine::Rect area = r->CanvasRect();
    rect = {area.w, area.h};
    hasRect = true;
  }
}

void BorderLine::Start() {
  engine::World* world = GetWorld();
  // Without a RectTransform, Awake leaves hasRect false and no child is made.
  if (!world || !hasRect) return;  // no rectangle, no outline
  engine::Node* outline = world->CreateNode("Outline", GetNode());
  outline->AddComponent<engine::RectTransform>();
  auto* line = outline->AddComponent<engine::UiLine>();
  line->Width = Width * CANVAS_UNITS_PER_UNIT;
  line->Color = Color;
  // The line's points count from the rectangle's bottom-left corner; the loop closes on the first.
  std::vector<engine::Vec2> points;
  // Adding half the width moves the origin from the bottom middle to the left corner: for 100 x 40
  // the points run (0, 40), (100, 40), (100, 0), (0, 0).
  for (engine::Vec2 corner : Corners(rect.x, rect.y)) points.push_back({corner.x + rect.x / 2, corner.y});
  points.push_back(points.front());
  line->SetPoints(std::move(points));
}

}  // namespace rr
