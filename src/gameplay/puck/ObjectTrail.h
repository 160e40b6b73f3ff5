#pragma once
// The trail behind a shot: redraws the points the preview sampled for the shot, one more per
// physics step, so it grows along the predicted path as the puck travels.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class Animator;
class LineRenderer;
}  // namespace engine

namespace rr {

class ObjectTrail : public engine::Component {
  RR_OBJECT(ObjectTrail, engine::Component)

 public:
  static void Reflect(engine::Fields<ObjectTrail>& f);

  // Starts drawing these points (world positions) from the first one; `breaks` are the points
  // that follow a jump (nothing is drawn across it).
  void Track(const std::vector<engine::Vec3>& arPoints, const std::vector<size_t>& breaks = {});
  // Fades the trail out ("Disappearance"); without that animation the line is switched off.
  virtual void Hide();
  // Hide() on every trail under the registered "Trails" object.
  static void HideTrails();

  int32_t PointIndex() const { return pointIndex; }
  const std::vector<engine::Vec3>& TrailPoints() const { return trailPoints; }

  void Awake() override;
  void FixedUpdate() override;

 private:
  engine::Ref<engine::LineRenderer> lineRenderer;
  engine::Ref<engine::Animator> animator;
  std::vector<engine::Vec3> trailPoints;
  std::vector<size_t> trailBreaks;
  int32_t pointIndex = 0;  // points drawn; -1 once finished (a new trail finishes at once)
};

}  // namespace rr
