#pragma once
// A spinner that, let go, turns on by itself to the nearest multiple of SectorSize, spread over
// PartCounts physics steps. Touching it again stops the snap.
#include "gameplay/obstacles/Spinner.h"

namespace rr {

class SectorSpinner : public Spinner {
  RR_OBJECT(SectorSpinner, Spinner)

 public:
  static void Reflect(engine::Fields<SectorSpinner>& f);

  float SectorSize = 90;  // degrees; 0: no snapping
  float PartCounts = 10;  // physics steps a snap takes; must be positive

  bool IsSnapping() const { return isNeedMoving; }
  float TargetAngle() const { return targetAngle; }

  void OnPointerDragEvent(engine::Vec2 point) override;
  void OnPointerUpEvent(engine::Vec2 point) override;
  void FixedUpdate() override;

 protected:
  void OnCreated() override;

 private:
  bool isNeedMoving = false;
  float targetAngle = 0;
  float deltaTargetAngle = 0;
};

}  // namespace rr
