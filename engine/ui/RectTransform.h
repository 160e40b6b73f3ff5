#pragma once
// An anchored rectangle on a node under a Canvas, in canvas units with y up and (0, 0) at the
// canvas's bottom-left. The anchors are fractions of the parent's rectangle; AnchoredPosition
// places the pivot relative to the point between the anchors; SizeDelta is the size beyond the
// anchors' span. The node's scale scales the rectangle and its children about the pivot.
// A node under a canvas without a RectTransform fills its parent.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Viewport.h"

namespace engine {

class Canvas;

struct Rect {
  float x = 0, y = 0, w = 0, h = 0;
  constexpr bool Contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x <= x + w && p.y <= y + h; }
  constexpr Vec2 Center() const { return {x + w * 0.5f, y + h * 0.5f}; }
  constexpr bool operator==(const Rect&) const = default;
};

namespace detail {
// Canvas point = layout point * s + t (per axis); what the scales of a node's ancestors make of it.
struct UiAffine {
  float sx = 1, sy = 1, tx = 0, ty = 0;
  Vec2 Apply(Vec2 p) const { return {p.x * sx + tx, p.y * sy + ty}; }
  Rect Apply(const Rect& r) const;
};
// One level down: the node's layout rectangle in its parent's, and the mapping for its contents.
void LayoutStep(const Node& node, const Rect& parentLayout, const UiAffine& parent, Rect* layout, UiAffine* xf);
}  // namespace detail

class RectTransform : public Component {
  RR_OBJECT(RectTransform, Component)

 public:
  static void Reflect(Fields<RectTransform>& f);

  Vec2 AnchorMin{0.5f, 0.5f};
  Vec2 AnchorMax{0.5f, 0.5f};
  Vec2 Pivot{0.5f, 0.5f};
  Vec2 AnchoredPosition{0, 0};
  Vec2 SizeDelta{100, 100};

  // This rectangle inside a parent rectangle, before any scale.
  Rect LayoutIn(const Rect& parent) const;
  Vec2 PivotIn(const Rect& layout) const { return {layout.x + Pivot.x * layout.w, layout.y + Pivot.y * layout.h}; }

  // The canvas this node is under, and the rectangle on it (scales applied).
  Canvas* GetCanvas() const;
  Rect CanvasRect() const;
  // Output pixels, y down, for a viewport.
  Rect ScreenRect(const Viewport& viewport) const;
};

}  // namespace engine
