#pragma once
// An iron gate: its swing is authored (a kinematic leaf turned by its animator about the hinge);
// the component only offers the gate's hint when the stage starts.
#include "engine/core/Component.h"

namespace rr {

class IronGate : public engine::Component {
  RR_OBJECT(IronGate, engine::Component)

 public:
  static constexpr float HINT_DELAY = 0.5f;

  void Start() override;
};

}  // namespace rr
