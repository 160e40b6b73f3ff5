#pragma once
// Mirrors its object left to right to face the way it travels. An object authored facing left
// is mirrored once at start and from then on counts as facing left.
#include "engine/core/Component.h"

namespace rr {

class FlipByX : public engine::Component {
  RR_OBJECT(FlipByX, engine::Component)

 public:
  static void Reflect(engine::Fields<FlipByX>& f);

  bool IsFlipEnable() const { return isFlipEnable; }
  void SetFlipEnable(bool enable) { isFlipEnable = enable; }
  bool IsFacingRight() const { return isFacingRight; }
  void SetFacingRight(bool facingRight) { isFacingRight = facingRight; }

  void Flip();
  // Turns to face the sign of deltaX; zero changes nothing.
  void UpdateHorizontal(float deltaX);

  void Start() override;

 private:
  bool isFlipEnable = true;
  bool isFacingRight = true;
};

}  // namespace rr
