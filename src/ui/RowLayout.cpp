/*
 * Sets the active children's anchored x to slot times Step, at start and in every late update, so
 * showing or hiding one re-spaces the row.
 */
#include "ui/RowLayout.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/Node.h"
#include "engine/ui/RectTransform.h"

namespace rr {

void RowLayout::Reflect(engine::Fields<RowLayout>& f) { f.Field("Step", &RowLayout::Step).Method("Arrange", &RowLayout::Arrange); }

void RowLayout::Start() { Arrange(); }

void RowLayout::LateUpdate() { Arrange(); }

void RowLayout::Arrange() {
  int slot = 0;
  for (engine::Node* child : GetNode()->Children()) {
    if (!child->ActiveSelf()) continue;
    if (auto* rect = child->GetComponent<engine::RectTransform>()) rect->AnchoredPosition.x = slot * Step;
    // A shown child without a rectangle still uses up a slot.
    ++slot;
  }
}

}  // namespace rr
