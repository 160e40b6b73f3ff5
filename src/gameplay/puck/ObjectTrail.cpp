/*
 * Replays a stored path into a line renderer, one point more per physics step. Track loads the
 * path and rewinds pointIndex, FixedUpdate advances it, and -1 parks the trail until the next
 * Track.
 */
#include "gameplay/puck/ObjectTrail.h"

#include "core/GameSupport.h"
#include "engine/animation/Animator.h"
#include "engine/core/FieldCodec.h"
#include "engine/render/LineRenderer.h"

namespace rr {

void ObjectTrail::Reflect(engine::Fields<ObjectTrail>& f) { f.Method("Hide", &ObjectTrail::Hide); }

void ObjectTrail::Awake() {
  lineRenderer = GetComponent<engine::LineRenderer>();
  animator = GetComponent<engine::Animator>();
}

void ObjectTrail::Track(const std::vector<engine::Vec3>& arPoints, const std::vector<size_t>& breaks) {
  trailPoints = arPoints;
  trailBreaks = breaks;
  pointIndex = 0;
}

void ObjectTrail::FixedUpdate() {
  if (pointIndex < 0) return;
  if (pointIndex >= static_cast<int32_t>(trailPoints.size())) {
    pointIndex = -1;
    return;
  }
  // The size test above keeps pointIndex within the path: three points are drawn over three steps,
  // and the fourth step sets -1.
  ++pointIndex;
  if (engine::LineRenderer* line = lineRenderer.Get()) {
    line->Points.resize(static_cast<size_t>(pointIndex));
    for (int32_t i = 0; i < pointIndex; ++i) line->Points[static_cast<size_t>(i)] = trailPoints[static_cast<size_t>(i)].XY();
    line->Breaks.clear();
    // A break counts once its point is drawn: break 2 is added when pointIndex reaches 3.
    for (size_t b : trailBreaks)
      if (b < static_cast<size_t>(pointIndex)) line->Breaks.push_back(b);
  }
}

void ObjectTrail::Hide() {
  engine::Animator* a = animator.Get();
  if (a && a->Controller) {
    a->Play("Disappearance");
    return;
  }
  if (engine::LineRenderer* line = lineRenderer.Get()) line->SetEnabled(false);
}

void ObjectTrail::HideTrails() {
  engine::Node* trails = GameSupport::Find(GameSupport::OBJECT_TRAILS);
  if (!trails) return;
  for (ObjectTrail* trail : trails->GetComponentsInChildren<ObjectTrail>()) trail->Hide();
}

}  // namespace rr
