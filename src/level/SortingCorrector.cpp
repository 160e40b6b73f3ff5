/*
 * Awake applies the two authored settings to the sprites it finds under the node, each setting
 * independently of the other.
 */
#include "level/SortingCorrector.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/Node.h"
#include "engine/render/SpriteRenderer.h"

namespace rr {

void SortingCorrector::Reflect(engine::Fields<SortingCorrector>& f) {
  f.Field("Layer", &SortingCorrector::Layer).Field("AddingSort", &SortingCorrector::AddingSort);
}

void SortingCorrector::Awake() {
  for (engine::SpriteRenderer* sprite : GetNode()->GetComponentsInChildren<engine::SpriteRenderer>(true)) {
    if (!Layer.empty()) sprite->SortingLayer = Layer;
    // Adding keeps the parts in order among themselves: 1 and 3 with AddingSort 10 become 11 and
    // 13.
    if (AddingSort > 0) sprite->OrderInLayer += AddingSort;
  }
}

}  // namespace rr
