#pragma once
// Offers the first-time explanation of the piece it sits on (a teleport, a glass pane, a figure on
// a path, a spinning bar) half a second into the stage, as the iron gate does its own; never in a
// demo. Which hint is content: the piece's template names it.
#include "core/AppTypes.h"
#include "engine/core/Component.h"

namespace rr {

class HintOnStart : public engine::Component {
  RR_OBJECT(HintOnStart, engine::Component)

 public:
  static void Reflect(engine::Fields<HintOnStart>& f);
  static constexpr float HINT_DELAY = 0.5f;

  HintTipe Hint = HintTipe::Unknown;

  void Start() override;
};

}  // namespace rr
