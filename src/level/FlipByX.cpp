/*
 * Mirrors the node by negating its local x scale, with isFacingRight toggled in the same step so
 * that flag and scale stay paired.
 */
#include "level/FlipByX.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/Node.h"

namespace rr {

void FlipByX::Reflect(engine::Fields<FlipByX>& f) {
  f.Field("isFlipEnable", &FlipByX::isFlipEnable)
      .Field("isFacingRight", &FlipByX::isFacingRight)
      .Method("Flip", &FlipByX::Flip)
      .Method("UpdateHorizontal", &FlipByX::UpdateHorizontal);
}

void FlipByX::Start() {
  if (isFacingRight) return;
  // Flip toggles the flag, so it is set to true first and ends false again, with the scale
  // mirrored once.
  isFacingRight = true;
  Flip();
}

void FlipByX::Flip() {
  isFacingRight = !isFacingRight;
  engine::Node* node = GetNode();
  engine::Vec3 s = node->LocalScale();
  node->SetLocalScale({-s.x, s.y, s.z});
}

void FlipByX::UpdateHorizontal(float deltaX) {
  if (!isFlipEnable) return;
  if ((deltaX > 0 && !isFacingRight) || (deltaX < 0 && isFacingRight)) Flip();
}

}  // namespace rr
