#pragma once
// A screen-space interface layer: a 1080 x 1920 reference area scaled to fit the viewport.
// Canvases draw over the rink in SortOrder (then hierarchy order); within one, nodes draw in
// hierarchy order, so later siblings are on top and take pointers first.
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class World;

class Canvas : public Component {
  RR_OBJECT(Canvas, Component)

 public:
  static void Reflect(Fields<Canvas>& f);

  float ReferenceWidth = kCanvasWidth;
  float ReferenceHeight = kCanvasHeight;
  int SortOrder = 0;

  Rect RootRect() const { return {0, 0, ReferenceWidth, ReferenceHeight}; }
  float ScaleFor(const Viewport& viewport) const;
  Vec2 ToScreen(Vec2 canvasPoint, const Viewport& viewport) const;
  Rect ToScreen(const Rect& canvasRect, const Viewport& viewport) const;
  Vec2 ToCanvas(Vec2 screenPoint, const Viewport& viewport) const;

  // Every active node of this canvas (itself first) in drawing order with its canvas rectangle.
  // Nodes under a nested canvas belong to that canvas.
  void Visit(const std::function<void(Node*, const Rect&)>& visit) const;
  // As Visit, but only the nodes outside (overSprites false) or inside (true) the parts marked
  // OverSprites: the renderer draws the first part under those sprites, the second over them.
  void VisitPart(bool overSprites, const std::function<void(Node*, const Rect&)>& visit) const;
};

// Active, enabled canvases of the world, bottom first.
std::vector<Canvas*> CollectCanvases(const World& world);

}  // namespace engine
