/*
 * Works out where an anchored rectangle lies on its canvas and on the screen. CanvasRect collects
 * the nodes up to the canvas and runs LayoutStep from the top down, carrying two things apart: the
 * unscaled layout rectangle and the mapping that the scales add up to. The mapping is applied
 * once, at the end.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <vector>

#include "engine/core/FieldCodec.h"
#include "engine/core/Node.h"
#include "engine/ui/Canvas.h"

namespace engine {

void RectTransform::Reflect(Fields<RectTransform>& f) {
  f.Field("AnchorMin", &RectTransform::AnchorMin)
      .Field("AnchorMax", &RectTransform::AnchorMax)
      .Field("Pivot", &RectTransform::Pivot)
      .Field("AnchoredPosition", &RectTransform::AnchoredPosition)
      .Field("SizeDelta", &RectTransform::SizeDelta);
}

// In a parent {0, 0, 1000, 500}, centred anchors, size 100 by 100 and position (10, 0) put the
// pivot at (510, 250) and give {460, 200, 100, 100}. Anchors 0 to 1 with a SizeDelta.x of -20 give
// a width of 980.
Rect RectTransform::LayoutIn(const Rect& parent) const {
  const float ax0 = parent.x + AnchorMin.x * parent.w, ax1 = parent.x + AnchorMax.x * parent.w;
  const float ay0 = parent.y + AnchorMin.y * parent.h, ay1 = parent.y + AnchorMax.y * parent.h;
  const float w = (ax1 - ax0) + SizeDelta.x, h = (ay1 - ay0) + SizeDelta.y;
  const float px = ax0 + (ax1 - ax0) * Pivot.x + AnchoredPosition.x;
  const float py = ay0 + (ay1 - ay0) * Pivot.y + AnchoredPosition.y;
  return {px - Pivot.x * w, py - Pivot.y * h, w, h};
}

namespace detail {

// A negative scale swaps the corners; min and abs keep the size positive.
Rect UiAffine::Apply(const Rect& r) const {
  Vec2 a = Apply(Vec2{r.x, r.y}), b = Apply(Vec2{r.x + r.w, r.y + r.h});
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

void LayoutStep(const Node& node, const Rect& parentLayout, const UiAffine& parent, Rect* layout, UiAffine* xf) {
  const auto* rt = node.GetComponent<RectTransform>();
  *layout = rt ? rt->LayoutIn(parentLayout) : parentLayout;
  const Vec2 pivot = rt ? rt->PivotIn(*layout) : layout->Center();
  // Scaling about the pivot is p * s + pivot * (1 - s): with pivot 100 and scale 2, 100 stays at
  // 100 and 150 goes to 200.
  const Vec3 s = node.LocalScale();
  // Scale about the pivot, then whatever the ancestors do.
  UiAffine own{s.x, s.y, pivot.x * (1 - s.x), pivot.y * (1 - s.y)};
  *xf = {parent.sx * own.sx, parent.sy * own.sy, parent.sx * own.tx + parent.tx, parent.sy * own.ty + parent.ty};
}

}  // namespace detail

Canvas* RectTransform::GetCanvas() const {
  for (Node* n = GetNode(); n; n = n->Parent())
    if (auto* c = n->GetComponent<Canvas>()) return c;
  return nullptr;
}

Rect RectTransform::CanvasRect() const {
  Canvas* canvas = GetCanvas();
  // With no canvas above, ancestors and scales are ignored and the full canvas size serves as the
  // parent.
  if (!canvas) return LayoutIn({0, 0, kCanvasWidth, kCanvasHeight});
  std::vector<const Node*> chain;
  for (const Node* n = GetNode(); n && n != canvas->GetNode(); n = n->Parent()) chain.push_back(n);
  Rect layout = canvas->RootRect();
  detail::UiAffine xf;
  // The chain was gathered from this node upwards; each step needs its parent's result, so it is
  // walked backwards.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    Rect next;
    detail::UiAffine nextXf;
    detail::LayoutStep(**it, layout, xf, &next, &nextXf);
    layout = next;
    xf = nextXf;
  }
  return xf.Apply(layout);
}

Rect RectTransform::ScreenRect(const Viewport& viewport) const {
  Rect r = CanvasRect();
  if (Canvas* canvas = GetCanvas()) return canvas->ToScreen(r, viewport);
  Canvas fallback;
  return fallback.ToScreen(r, viewport);
}

}  // namespace engine
