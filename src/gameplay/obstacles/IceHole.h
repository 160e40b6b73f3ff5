#pragma once
// A hole in the ice: it swallows a puck, which stops dead and falls in on the side it came from.
#include "engine/core/Component.h"

namespace rr {

class IceHole : public engine::Component {
  RR_OBJECT(IceHole, engine::Component)

 public:
  void OnTriggerEnter(const engine::ContactInfo& contact) override;
};

}  // namespace rr
