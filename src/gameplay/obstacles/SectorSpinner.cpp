#include "gameplay/obstacles/SectorSpinner.h"

#include <cmath>

#include "audio/Sounds.h"
#include "core/MathExtension.h"
#include "engine/core/FieldCodec.h"

namespace rr {
namespace {

float Degrees0To360(float degrees) {
  float d = std::fmod(degrees, 360.f);
  return d < 0 ? d + 360.f : d;
}

// The turn onto the target can miss its float by a rounding step; closer than this is there.
constexpr float kSameAngle = 1e-4f;

}  // namespace

void SectorSpinner::Reflect(engine::Fields<SectorSpinner>& f) {
  f.Field("SectorSize", &SectorSpinner::SectorSize).Field("PartCounts", &SectorSpinner::PartCounts);
}

void SectorSpinner::OnCreated() {
  for (Spinner* spinner : GetNode()->GetComponents<Spinner>())
    if (!spinner->JoystickTemplate) {
      JoystickTemplate.Reset();
      return;
    }
  Spinner::OnCreated();
}

void SectorSpinner::OnPointerDragEvent(engine::Vec2 point) {
  isNeedMoving = false;
  Spinner::OnPointerDragEvent(point);
}

void SectorSpinner::OnPointerUpEvent(engine::Vec2 point) {
  Spinner::OnPointerUpEvent(point);
  if (SectorSize == 0) return;
  const float z = Degrees0To360(GetNode()->LocalRotation());
  float a = MathExtension::ToFraction(z, SectorSize);
  if (a < 0) a += 360;
  if (std::fabs(a - z) < kSameAngle) return;
  targetAngle = a;
  // A non-positive count would never arrive: the snap then takes one step.
  deltaTargetAngle = (a - z) / (PartCounts > 0 ? PartCounts : 1);
  isNeedMoving = true;
}

void SectorSpinner::FixedUpdate() {
  if (!isNeedMoving) return;
  engine::Node* node = GetNode();
  const float z = Degrees0To360(node->LocalRotation());
  if (std::fabs(z - targetAngle) < kSameAngle) {
    isNeedMoving = false;
    if (Sounds* sounds = Sounds::InstanceIfAny()) sounds->PlaySound("Snap", false, 1, 0);
    return;
  }
  if (targetAngle == 360 && z <= SectorSize) targetAngle = 0;
  float step = deltaTargetAngle;
  if ((step > 0 && targetAngle <= z + step) || (step < 0 && targetAngle >= z + step)) step = targetAngle - z;
  // Turned from the wrapped angle, so the turn lands on the target itself.
  node->SetLocalRotation(z + step);
}

}  // namespace rr
