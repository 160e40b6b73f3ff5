#include "level/BorderLine.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/Node.h"
#include "engine/render/LineRenderer.h"
#include "engine/ui/RectTransform.h"

namespace rr {

void BorderLine::Reflect(engine::Fields<BorderLine>& f) {
  f.Field("SortingLayer", &BorderLine::SortingLayer)
      .Field("SortingOrder", &BorderLine::SortingOrder)
      .Field("Width", &BorderLine::Width);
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
  auto* line = GetNode()->AddComponent<engine::LineRenderer>();
  line->Width = Width;
  line->StartColor = line->EndColor = line->Color = engine::Color{1, 1, 1, 1};
  if (hasRect) line->Points = Corners(rect.x, rect.y);
  line->UseWorldSpace = false;
  line->Loop = true;
  line->SortingLayer = SortingLayer;
  line->OrderInLayer = SortingOrder;
}

}  // namespace rr
