#pragma once
// The HUD's challenge line: names the challenge the stage started with, as the pause screen does.
#include "engine/core/Component.h"

namespace rr {

class ChallengeLabel : public engine::Component {
  RR_OBJECT(ChallengeLabel, engine::Component)

 public:
  void OnEnable() override;
};

}  // namespace rr
