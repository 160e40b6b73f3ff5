/*
 * Maps between canvas units and output pixels, and walks canvases for drawing and pointer routing
 * order. CollectCanvases lists the canvases of a world; Visit and VisitPart then go down one
 * canvas, parents before children, handing each rectangle to the callback in canvas units, which
 * ToScreen turns into pixels.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/core/FieldCodec.h"
#include "engine/core/World.h"
#include "engine/ui/OverSprites.h"

namespace engine {

void Canvas::Reflect(Fields<Canvas>& f) {
  f.Field("ReferenceWidth", &Canvas::ReferenceWidth)
      .Field("ReferenceHeight", &Canvas::ReferenceHeight)
      .Field("SortOrder", &Canvas::SortOrder);
}

float Canvas::ScaleFor(const Viewport& vp) const {
  if (ReferenceWidth <= 0 || ReferenceHeight <= 0) return 1;
  // The smaller ratio keeps the whole reference area visible: 1080 x 1920 in a 1440 x 1920
  // viewport gives min(1.33, 1) = 1.
  return std::min(vp.w / ReferenceWidth, vp.h / ReferenceHeight);
}

Vec2 Canvas::ToScreen(Vec2 p, const Viewport& vp) const {
  const float s = ScaleFor(vp);
  const Vec2 c = vp.Center();
  // The centres coincide and y flips. At scale 0.5 with the viewport's centre at (270, 480),
  // canvas point (540, 1920) lands on (270, 0).
  return {c.x + (p.x - ReferenceWidth * 0.5f) * s, c.y - (p.y - ReferenceHeight * 0.5f) * s};
}

Rect Canvas::ToScreen(const Rect& r, const Viewport& vp) const {
  const float s = ScaleFor(vp);
  // With y up the top edge is y + h; it becomes the rectangle's y on the screen.
  Vec2 topLeft = ToScreen(Vec2{r.x, r.y + r.h}, vp);
  return {topLeft.x, topLeft.y, r.w * s, r.h * s};
}

Vec2 Canvas::ToCanvas(Vec2 screen, const Viewport& vp) const {
  const float s = ScaleFor(vp);
  // A viewport without area gives scale 0, which has no inverse.
  if (s <= 0) return {};
  const Vec2 c = vp.Center();
  return {(screen.x - c.x) / s + ReferenceWidth * 0.5f, (c.y - screen.y) / s + ReferenceHeight * 0.5f};
}

namespace {
// Which nodes a visit reaches: all, or only those outside or inside the OverSprites parts.
enum class Part { All, Under, Over };

bool MarkedOver(const Node& node) {
  for (auto& c : node.ComponentsRaw())
    if (c->IsAlive() && c->Enabled() && dynamic_cast<const OverSprites*>(c.get())) return true;
  return false;
}

void VisitNode(const Node& node, const Rect& parentLayout, const detail::UiAffine& parentXf, Part part, bool over,
               const std::function<void(Node*, const Rect&)>& visit) {
  if (!node.IsAlive() || !node.ActiveSelf()) return;
  if (node.GetComponent<Canvas>()) return;  // a nested canvas draws on its own
  over = over || (part != Part::All && MarkedOver(node));
  // Outside the marked parts nothing below a marked node is visited.
  if (part == Part::Under && over) return;
  Rect layout;
  detail::UiAffine xf;
  detail::LayoutStep(node, parentLayout, parentXf, &layout, &xf);
  if (part == Part::All || (part == Part::Over) == over) visit(const_cast<Node*>(&node), xf.Apply(layout));
  // Children get the unscaled layout, with the scales apart in `xf`, so anchors are worked out
  // before any scaling.
  for (auto& child : node.ChildrenRaw()) VisitNode(*child, layout, xf, part, over, visit);
}

void VisitCanvas(const Canvas& canvas, Part part, const std::function<void(Node*, const Rect&)>& visit) {
  Node* root = canvas.GetNode();
  if (!root) return;
  const Rect rootRect = canvas.RootRect();
  const bool over = part != Part::All && MarkedOver(*root);
  // The root is handled here because VisitNode turns back at any node with a Canvas, and this one
  // has it.
  if (part == Part::All || (part == Part::Over) == over) visit(root, rootRect);
  if (part == Part::Under && over) return;
  for (auto& child : root->ChildrenRaw()) VisitNode(*child, rootRect, {}, part, over, visit);
}

void Collect(const Node& node, std::vector<Canvas*>& out) {
  if (!node.IsAlive() || !node.ActiveSelf()) return;
  for (auto& c : node.ComponentsRaw())
    if (c->IsAlive() && c->Enabled())
      if (auto* canvas = dynamic_cast<Canvas*>(c.get())) {
        out.push_back(canvas);
        break;
      }
  // The search goes on below a canvas, so nested ones are listed after it.
  for (auto& child : node.ChildrenRaw()) Collect(*child, out);
}
}  // namespace

void Canvas::Visit(const std::function<void(Node*, const Rect&)>& visit) const { VisitCanvas(*this, Part::All, visit); }

void Canvas::VisitPart(bool overSprites, const std::function<void(Node*, const Rect&)>& visit) const {
  // Without marks the first part is the whole canvas and the second is empty. The count is per
  // thread, so call this on the thread that enabled the marks.
  if (OverSprites::ActiveCount() == 0) {
    if (!overSprites) Visit(visit);
    return;
  }
  VisitCanvas(*this, overSprites ? Part::Over : Part::Under, visit);
}

std::vector<Canvas*> CollectCanvases(const World& world) {
  std::vector<Canvas*> out;
  for (Node* root : world.Roots()) Collect(*root, out);
  // Stable, so canvases of equal SortOrder keep their hierarchy order.
  std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) { return a->SortOrder < b->SortOrder; });
  return out;
}

}  // namespace engine
