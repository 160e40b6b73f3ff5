/*
 * Numbers the children that take part in the grid and turns each number into a column, a row and
 * an anchored position.
 */
#include "engine/ui/GridLayout.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/Node.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void GridLayout::Reflect(Fields<GridLayout>& f) {
  f.Field("Origin", &GridLayout::Origin)
      .Field("Step", &GridLayout::Step)
      .Field("Columns", &GridLayout::Columns)
      .Field("KeepHiddenSlots", &GridLayout::KeepHiddenSlots)
      .Method("Arrange", &GridLayout::Arrange);
}

void GridLayout::Arrange() {
  int slot = 0;
  for (Node* child : GetNode()->Children()) {
    if (!child->ActiveSelf() && !KeepHiddenSlots) continue;
    auto* rect = child->GetComponent<RectTransform>();
    if (!rect) continue;
    // With Columns 3, slot 4 lands in column 1, row 1. A child skipped above uses up no slot.
    const int column = Columns > 0 ? slot % Columns : slot;
    const int row = Columns > 0 ? slot / Columns : 0;
    rect->AnchoredPosition = {Origin.x + column * Step.x, Origin.y - row * Step.y};
    ++slot;
  }
}

}  // namespace engine
