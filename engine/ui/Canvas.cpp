/*
 * Converts between canvas and screen coordinates and walks the node tree in drawing order. Both
 * directions share ScaleFor and pivot on the two centres, so the reference area stays centred in
 * the viewport. Visit passes each node's layout and transform down to its children, while
 * CollectCanvases gathers the canvases themselves and sorts them.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/core/FieldCodec.h"
#include "engine/core/World.h"

namespace engine {

void Canvas::Reflect(Fields<Canvas>& f) {
  f.Field("ReferenceWidth", &Canvas::ReferenceWidth)
      .Field("ReferenceHeight", &Canvas::ReferenceHeight)
      .Field("SortOrder", &Canvas::SortOrder);
}

float Canvas::ScaleFor(const Viewport& vp) const {
  if (ReferenceWidth <= 0 || ReferenceHeight <= 0) return 1;
  // The smaller ratio makes the whole reference area fit: 1080 x 1920 in a 540 x 1200 viewport
  // gives min(0.5, 0.625) = 0.5, leaving spare height.
  return std::min(vp.w / ReferenceWidth, vp.h / ReferenceHeight);
}

Vec2 Canvas::ToScreen(Vec2 p, const Viewport& vp) const {
  const float s = ScaleFor(vp);
  const Vec2 c = vp.Center();
  // Canvas y grows upwards and screen y downwards, hence the minus sign.
  return {c.x + (p.x - ReferenceWidth * 0.5f) * s, c.y - (p.y - ReferenceHeight * 0.5f) * s};
}

Rect Canvas::ToScreen(const Rect& r, const Viewport& vp) const {
  const float s = ScaleFor(vp);
  // A canvas rectangle's y is its bottom edge, so the top edge, y + h, becomes the screen
  // rectangle's y.
  Vec2 topLeft = ToScreen(Vec2{r.x, r.y + r.h}, vp);
  return {topLeft.x, topLeft.y, r.w * s, r.h * s};
}

Vec2 Canvas::ToCanvas(Vec2 screen, const Viewport& vp) const {
  const float s = ScaleFor(vp);
  if (s <= 0) return {};
  const Vec2 c = vp.Center();
  return {(screen.x - c.x) / s + ReferenceWidth * 0.5f, (c.y - screen.y) / s + ReferenceHeight * 0.5f};
}

namespace {
void VisitNode(const Node& node, const Rect& parentLayout, const detail::UiAffine& parentXf,
               const std::function<void(Node*, const Rect&)>& visit) {
  if (!node.IsAlive() || !node.ActiveSelf()) return;
  if (node.GetComponent<Canvas>()) return;  // a nested canvas draws on its own
  Rect layout;
  detail::UiAffine xf;
  detail::LayoutStep(node, parentLayout, parentXf, &layout, &xf);
  visit(const_cast<Node*>(&node), xf.Apply(layout));
  for (auto& child : node.ChildrenRaw()) VisitNode(*child, layout, xf, visit);
}

void Collect(const Node& node, std::vector<Canvas*>& out) {
  if (!node.IsAlive() || !node.ActiveSelf()) return;
  for (auto& c : node.ComponentsRaw())
    if (c->IsAlive() && c->Enabled())
      if (auto* canvas = dynamic_cast<Canvas*>(c.get())) {
        out.push_back(canvas);
        break;
      }
  for (auto& child : node.ChildrenRaw()) Collect(*child, out);
}
}  // namespace

void Canvas::Visit(const std::function<void(Node*, const Rect&)>& visit) const {
  Node* root = GetNode();
  if (!root) return;
  const Rect rootRect = RootRect();
  // The root is reported here because VisitNode would turn back at it: it carries a Canvas itself.
  visit(root, rootRect);
  for (auto& child : root->ChildrenRaw()) VisitNode(*child, rootRect, {}, visit);
}

std::vector<Canvas*> CollectCanvases(const World& world) {
  std::vector<Canvas*> out;
  for (Node* root : world.Roots()) Collect(*root, out);
  // A stable sort keeps the hierarchy order Collect produced among canvases with equal SortOrder.
  std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) { return a->SortOrder < b->SortOrder; });
  return out;
}

}  // namespace engine
