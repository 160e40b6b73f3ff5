/*
 * Sets a RectTransform each frame so that it covers the whole output. Fit measures the output in
 * canvas units through ScreenInCanvas, finds the parent rectangle, and writes the difference
 * between the two into the transform's fields.
 */
#include "engine/ui/ScreenFill.h"

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"

namespace engine {

Rect ScreenFill::ScreenInCanvas(const Canvas& canvas, int w, int h) {
  const Viewport area = FitAspect(w, h);
  // Pixels have y down and the canvas has y up, so the bottom-left corner is pixel (0, h).
  const Vec2 bottomLeft = canvas.ToCanvas({0, static_cast<float>(h)}, area);
  const Vec2 topRight = canvas.ToCanvas({static_cast<float>(w), 0}, area);
  return {bottomLeft.x, bottomLeft.y, topRight.x - bottomLeft.x, topRight.y - bottomLeft.y};
}

void ScreenFill::Fit() {
  auto* rect = GetComponent<RectTransform>();
  World* world = GetWorld();
  Canvas* canvas = rect ? rect->GetCanvas() : nullptr;
  if (!canvas || !world || world->ScreenWidth() <= 0 || world->ScreenHeight() <= 0) return;
  // The rectangle the anchors span: the nearest ancestor's with a RectTransform, else the canvas.
  Rect parent = canvas->RootRect();
  // Nodes without a RectTransform fill their parent, so they can be passed over.
  for (Node* n = GetNode()->Parent(); n && n != canvas->GetNode(); n = n->Parent())
    if (auto* r = n->GetComponent<RectTransform>()) {
      parent = r->CanvasRect();
      break;
    }
  const Rect screen = ScreenInCanvas(*canvas, world->ScreenWidth(), world->ScreenHeight());
  rect->AnchorMin = {0, 0};
  rect->AnchorMax = {1, 1};
  rect->Pivot = {0.5f, 0.5f};
  // LayoutIn adds SizeDelta to the parent's size: a parent 1000 wide and a screen 1600 wide need
  // 600. The centred pivot makes the offset the distance between the two centres.
  rect->SizeDelta = {screen.w - parent.w, screen.h - parent.h};
  rect->AnchoredPosition = screen.Center() - parent.Center();
}

}  // namespace engine
