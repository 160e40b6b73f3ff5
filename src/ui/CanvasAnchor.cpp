/*
 * Turns a point of the parent's interface rectangle into a world position and puts the node there,
 * at Start and again in each LateUpdate, so it follows moves of the parent or the camera.
 */
#include "ui/CanvasAnchor.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "ui/WorldAnchor.h"

namespace rr {

void CanvasAnchor::Reflect(engine::Fields<CanvasAnchor>& f) {
  f.Field("Offset", &CanvasAnchor::Offset).Method("Place", &CanvasAnchor::Place);
}

void CanvasAnchor::Start() { Place(); }

void CanvasAnchor::Place() {
  engine::Node* node = GetNode();
  engine::Node* parent = node->Parent();
  auto* rect = parent ? parent->GetComponent<engine::RectTransform>() : nullptr;
  engine::World* world = GetWorld();
  auto* camera = world ? world->FindObjectOfType<engine::Camera>(false) : nullptr;
  // A camera is found only through a world, so world needs no test of its own below.
  if (!rect || !camera) return;
  const engine::Vec2 point = WorldAnchor::WorldPointOf(*camera, rect->CanvasRect().Center() + Offset,
                                                       world->ScreenWidth(), world->ScreenHeight());
  // Only x and y follow the canvas; z is kept.
  node->SetPosition({point.x, point.y, node->Position().z});
}

}  // namespace rr
