/*
 * Finds the element under a pointer and delivers presses, drags and releases to its handler. A
 * press runs HitTest and stores the handler in captures_ under the pointer id; later events look
 * it up there and are ignored when there is no entry. HitTest tries the canvases from the top
 * down, and the handler is then sought from the hit node upwards. CancelAll feeds cancel events
 * through the same Dispatch path.
 */
#include "engine/ui/EventSystem.h"

#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {

bool TakesPointers(const Node& node) {
  for (auto& c : node.ComponentsRaw()) {
    if (!c->IsAlive() || !c->Enabled()) continue;
    if (auto* image = dynamic_cast<const Image*>(c.get()); image && image->RaycastTarget) return true;
    if (auto* text = dynamic_cast<const Text*>(c.get()); text && text->RaycastTarget) return true;
    if (dynamic_cast<const PointerHandler*>(c.get())) return true;
  }
  return false;
}

Component* HandlerFor(Node* node, const Node* canvasNode) {
  for (Node* n = node; n; n = n->Parent()) {
    for (auto& c : n->ComponentsRaw())
      if (c->IsAlive() && c->Enabled() && dynamic_cast<PointerHandler*>(c.get())) return c.get();
    // The canvas node is itself checked before the climb ends, so a handler on it can take presses
    // from its descendants.
    if (n == canvasNode) break;
  }
  return nullptr;
}

}  // namespace

UiEventSystem::Hit UiEventSystem::HitTest(const World& world, Vec2 screen, const Viewport& vp) {
  Hit hit;
  auto canvases = CollectCanvases(world);
  for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
    Canvas* canvas = *it;
    const Vec2 p = canvas->ToCanvas(screen, vp);
    Node* top = nullptr;
    canvas->Visit([&](Node* node, const Rect& rect) {
      // Nodes come in drawing order, so the last match overwrites earlier ones and is the topmost.
      // The canvas's own node is skipped, or its full-size rectangle could block the canvases
      // below.
      if (node != canvas->GetNode() && rect.Contains(p) && TakesPointers(*node)) top = node;
    });
    if (top) {
      hit.node = top;
      hit.canvas = canvas;
      hit.canvasPosition = p;
      hit.handler = HandlerFor(top, canvas->GetNode());
      return hit;
    }
  }
  return hit;
}

void UiEventSystem::Dispatch(World& world, const PointerEvent& e, const Viewport& vp) {
  PointerData data;
  data.pointerId = e.pointerId;
  data.screenPosition = e.position;

  if (e.phase == PointerPhase::Down) {
    // A new press drops an old capture with the same id, even if the press itself is then refused.
    captures_.erase(e.pointerId);
    if (world.PointerPressesHeld()) return;
    Hit hit = HitTest(world, e.position, vp);
    if (!hit.handler) return;
    data.canvas = hit.canvas;
    data.canvasPosition = data.pressCanvasPosition = hit.canvasPosition;
    data.over = true;
    captures_[e.pointerId] = {hit.handler, hit.canvas, hit.canvasPosition};
    Component* handler = hit.handler;
    world.Guard(handler, "OnPointerDown", [&] { dynamic_cast<PointerHandler*>(handler)->OnPointerDown(data); });
    return;
  }

  auto it = captures_.find(e.pointerId);
  if (it == captures_.end()) return;
  Capture capture = it->second;
  // Erased before the handler is checked or called, so a release ends the capture even when its
  // handler is gone or disabled; the copy above keeps the data usable.
  if (e.phase != PointerPhase::Move) captures_.erase(it);
  Component* handler = capture.handler.Get();
  Canvas* canvas = capture.canvas.Get();
  if (!handler || !canvas || !handler->IsActiveAndEnabled()) return;
  data.canvas = canvas;
  data.canvasPosition = canvas->ToCanvas(e.position, vp);
  data.pressCanvasPosition = capture.pressCanvas;
  auto* target = dynamic_cast<PointerHandler*>(handler);
  if (e.phase == PointerPhase::Move) {
    data.over = true;
    world.Guard(handler, "OnPointerDrag", [&] { target->OnPointerDrag(data); });
    return;
  }
  data.cancelled = e.phase == PointerPhase::Cancel;
  // The release point is tested again, so sliding off and back still counts as over, as does a
  // child whose nearest handler is this one.
  data.over = !data.cancelled && HitTest(world, e.position, vp).handler == handler;
  Ref<Component> alive = handler;
  world.Guard(handler, "OnPointerUp", [&] { target->OnPointerUp(data); });
  // The release closed the element's panel: what lay under it is not pressed by the same tap's double.
  if (!alive || !alive->IsActiveAndEnabled()) world.HoldPointerPresses(kSettleSeconds);
}

void UiEventSystem::CancelAll(World& world, const Viewport& vp) {
  std::vector<int64_t> held;
  // Dispatch erases from captures_, so the ids are copied first instead of looping over the map
  // while it changes.
  for (auto& [id, capture] : captures_) held.push_back(id);
  for (int64_t id : held) Dispatch(world, {PointerPhase::Cancel, id, {-1e6f, -1e6f}}, vp);
}

}  // namespace engine
