#pragma once
// Sets its object's angle to a random multiple of a sector: the stage game rolls it when the
// stage is made (IsRandomRotation), or the object itself when it first runs (IsSetRotation).
#include "engine/core/Component.h"

namespace rr {

class RandomRotation : public engine::Component {
  RR_OBJECT(RandomRotation, engine::Component)

 public:
  static void Reflect(engine::Fields<RandomRotation>& f);

  bool IsRandomRotation = true;
  bool IsSetRotation = false;
  float SectorSize = 0;   // degrees
  float RandomValue = 0;  // the largest multiplier; its whole part counts

  // k x SectorSize as the world angle, k drawn from -n..n with everything below 2 counting as 1.
  void Rotation();

  void Start() override;
};

}  // namespace rr
