#pragma once
// One line under the "NG+" / "NG++" mark saying what the harder cycle changes; it shows on the
// cycle's first stage only, when the cycle begins.
#include "engine/core/Component.h"

namespace rr {

class NewGameNote : public engine::Component {
  RR_OBJECT(NewGameNote, engine::Component)

 public:
  void OnEnable() override;
};

}  // namespace rr
