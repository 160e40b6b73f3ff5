#pragma once
// An area that ends the try of a puck entering it. The puck may slide on, but the try is over.
#include "engine/core/Component.h"

namespace rr {

class StopZone : public engine::Component {
  RR_OBJECT(StopZone, engine::Component)

 public:
  void OnTriggerEnter(const engine::ContactInfo& contact) override;
};

}  // namespace rr
