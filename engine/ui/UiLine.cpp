/*
 * Draws a line through points as child nodes, each with a RectTransform and a plain Image. Rebuild
 * removes the old segments and makes new ones, so a change to Points, Width or Color shows only
 * after it runs; SetPoints calls it itself.
 */
#include "engine/ui/UiLine.h"

#include <algorithm>
#include <string>

#include "engine/core/FieldCodec.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void UiLine::Reflect(Fields<UiLine>& f) {
  f.Field("Points", &UiLine::Points).Field("Width", &UiLine::Width).Field("Color", &UiLine::Color);
}

void UiLine::SetPoints(std::vector<Vec2> points) {
  Points = std::move(points);
  Rebuild();
}

void UiLine::Rebuild() {
  World* world = GetWorld();
  if (!world) return;
  // Segments are known by their name alone, so any other child whose name starts with "Segment "
  // is removed too.
  for (Node* child : GetNode()->Children())
    if (child->Name().starts_with("Segment ")) world->Destroy(child);
  // The line's own rectangle fills the parent, so segment places are the parent's coordinates.
  if (auto* rect = GetComponent<RectTransform>()) {
    rect->AnchorMin = {0, 0};
    rect->AnchorMax = {1, 1};
    rect->Pivot = {0, 0};
    rect->AnchoredPosition = {0, 0};
    rect->SizeDelta = {0, 0};
  }
  // Fewer than two points make no segments, but the old ones are still cleared.
  for (size_t i = 1; i < Points.size(); ++i) {
    const Vec2 a = Points[i - 1], b = Points[i];
    Node* segment = world->CreateNode("Segment " + std::to_string(i), GetNode());
    auto* rect = segment->AddComponent<RectTransform>();
    rect->AnchorMin = rect->AnchorMax = {0, 0};
    rect->Pivot = {0, 0};
    // Half a Width is added around both ends, so neighbouring segments overlap at a corner. From
    // (0, 0) to (100, 0) with Width 6 the place is (-3, -3) and the size 106 by 6.
    rect->AnchoredPosition = {std::min(a.x, b.x) - Width / 2, std::min(a.y, b.y) - Width / 2};
    rect->SizeDelta = {std::abs(a.x - b.x) + Width, std::abs(a.y - b.y) + Width};
    auto* image = segment->AddComponent<Image>();
    image->Color = Color;
    image->RaycastTarget = false;
  }
}

}  // namespace engine
