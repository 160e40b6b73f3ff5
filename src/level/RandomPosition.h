#pragma once
// Nudges its object by a random offset along its own axes when it first runs, then lets the
// actions waiting on it go (a random object placed on this spot).
#include "engine/core/Math.h"
#include "level/ConsistentBehaviour.h"

namespace rr {

class RandomPosition : public ConsistentBehaviour {
  RR_OBJECT(RandomPosition, ConsistentBehaviour)

 public:
  static void Reflect(engine::Fields<RandomPosition>& f);

  engine::Vec2 Delta;  // the largest offset along each local axis

  void Start() override;
};

}  // namespace rr
