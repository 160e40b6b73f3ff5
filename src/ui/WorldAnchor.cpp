/*
 * Projects the node's world position through the camera into canvas units and writes it as the
 * rectangle's anchored position, at start and in every late update. The node's position is the
 * input and the rectangle the output, so moving the node moves the control.
 */
#include "ui/WorldAnchor.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace rr {

void WorldAnchor::Reflect(engine::Fields<WorldAnchor>& f) { f.Method("Place", &WorldAnchor::Place); }

engine::Vec2 WorldAnchor::CanvasPointOf(const engine::Camera& camera, engine::Vec3 world, int screenWidth,
                                        int screenHeight) {
  // Two areas are in play: the camera projects onto the full screen in pixels, while the canvas
  // conversion uses the area FitAspect yields for that screen. WorldPointOf must use the same two,
  // in reverse order, to undo this.
  const engine::Viewport whole{0, 0, static_cast<float>(screenWidth), static_cast<float>(screenHeight)};
  const engine::Vec2 screen = camera.WorldToScreen(world, whole);
  const engine::Canvas canvas;
  return canvas.ToCanvas(screen, engine::FitAspect(screenWidth, screenHeight));
}

engine::Vec2 WorldAnchor::WorldPointOf(const engine::Camera& camera, engine::Vec2 canvasPoint, int screenWidth,
                                       int screenHeight) {
  const engine::Viewport whole{0, 0, static_cast<float>(screenWidth), static_cast<float>(screenHeight)};
  const engine::Canvas canvas;
  return camera.ScreenToWorld(canvas.ToScreen(canvasPoint, engine::FitAspect(screenWidth, screenHeight)), whole);
}

void WorldAnchor::Awake() {
  // Out of sight until placed: a copy made during a frame is drawn before it first runs.
  if (auto* rect = GetComponent<engine::RectTransform>()) {
    rect->AnchorMin = rect->AnchorMax = {0, 0};
    rect->AnchoredPosition = {-1e5f, -1e5f};
  }
}

void WorldAnchor::Start() { Place(); }

void WorldAnchor::LateUpdate() { Place(); }

void WorldAnchor::Place() {
  engine::Node* node = GetNode();
  auto* rect = GetComponent<engine::RectTransform>();
  engine::World* world = GetWorld();
  auto* camera = world ? world->FindObjectOfType<engine::Camera>(false) : nullptr;
  // Without a camera the rectangle keeps its last place, which before the first success is the
  // far-off point set in Awake.
  if (!rect || !camera) return;
  engine::Vec2 point = CanvasPointOf(*camera, node->Position(), world->ScreenWidth(), world->ScreenHeight());
  // Relative to the parent's rectangle: its bottom-left corner is the anchor.
  engine::Node* parent = node->Parent();
  if (auto* parentRect = parent ? parent->GetComponent<engine::RectTransform>() : nullptr) {
    const engine::Rect r = parentRect->CanvasRect();
    // A canvas point of (540, 960) under a parent whose corner is at (100, 200) becomes (440,
    // 760). A parent without a rectangle falls back to the canvas root.
    point = point - engine::Vec2{r.x, r.y};
  } else if (auto* canvas = rect->GetCanvas()) {
    const engine::Rect r = canvas->RootRect();
    point = point - engine::Vec2{r.x, r.y};
  }
  // Both anchors are written on each call, since the offset just computed holds only when measured
  // from the bottom-left corner.
  rect->AnchorMin = rect->AnchorMax = {0, 0};
  rect->AnchoredPosition = point;
}

}  // namespace rr
