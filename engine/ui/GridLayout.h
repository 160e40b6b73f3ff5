#pragma once
// Places the children of its node in rows and columns by their anchored positions, in hierarchy
// order: the first at Origin, each next one Step.x to the right, a new row Step.y lower once a row
// holds Columns children (Columns 0: one row). Hidden children are closed up over unless
// KeepHiddenSlots is set. Children keep their own anchors, pivot and size. Arranges when it starts
// and after every frame's updates, so children shown or hidden by game logic close up at once.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class GridLayout : public Component {
  RR_OBJECT(GridLayout, Component)

 public:
  static void Reflect(Fields<GridLayout>& f);

  Vec2 Origin{0, 0};   // the first child's anchored position
  Vec2 Step{100, 100};  // to the next column (x, to the right) and to the next row (y, downwards)
  int Columns = 0;
  bool KeepHiddenSlots = false;

  void Start() override { Arrange(); }
  void LateUpdate() override { Arrange(); }
  void Arrange();
};

}  // namespace engine
