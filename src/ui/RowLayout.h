#pragma once
// Lines the shown children up from the left, one step apart: the tries row shows as many pucks
// as the stage grants without a gap where the hidden ones are.
#include "engine/core/Component.h"

namespace rr {

class RowLayout : public engine::Component {
  RR_OBJECT(RowLayout, engine::Component)

 public:
  static void Reflect(engine::Fields<RowLayout>& f);

  float Step = 84;  // canvas units from one child's anchored position to the next

  void Start() override;
  void LateUpdate() override;
  void Arrange();
};

}  // namespace rr
