#pragma once
// The stage list: the blocks authored in the scene are filled from the stage list in order, the
// ones left over hidden.
#include "core/BackHandler.h"
#include "engine/core/Component.h"
#include "engine/core/Node.h"

namespace rr {

class StageSelectionScreen : public engine::Component, public BackHandler {
  RR_OBJECT(StageSelectionScreen, engine::Component)

 public:
  static void Reflect(engine::Fields<StageSelectionScreen>& f);

  engine::Ref<engine::Node> Stages;  // the blocks lie beneath it, in hierarchy order

  void Awake() override;
  void Back() override;
};

}  // namespace rr
