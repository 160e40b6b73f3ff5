/*
 * Turns the node to a random whole number of sectors, in Start or when Rotation is called by name.
 */
#include "level/RandomRotation.h"

#include <algorithm>
#include <cmath>

#include "core/SharedRandom.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Node.h"

namespace rr {

void RandomRotation::Reflect(engine::Fields<RandomRotation>& f) {
  f.Field("IsRandomRotation", &RandomRotation::IsRandomRotation)
      .Field("IsSetRotation", &RandomRotation::IsSetRotation)
      .Field("SectorSize", &RandomRotation::SectorSize)
      .Field("RandomValue", &RandomRotation::RandomValue)
      .Method("Rotation", &RandomRotation::Rotation);
}

void RandomRotation::Start() {
  if (IsSetRotation) Rotation();
}

void RandomRotation::Rotation() {
  // A RandomValue of 3.7 gives n = 3, and a negative one gives 0.
  const int n = std::max(0, static_cast<int>(std::trunc(RandomValue)));
  const int b = SharedRandom::Range(-n, n + 1);
  // With n = 3 and 45-degree sectors, the angle is 45, 90 or 135.
  const int k = b > 1 ? b : 1;
  GetNode()->SetRotation(static_cast<float>(k) * SectorSize);
}

}  // namespace rr
