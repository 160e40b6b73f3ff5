#pragma once
// A marker the stage's mirroring reads: how an object takes a top-to-bottom mirroring.
#include "engine/core/Component.h"

namespace rr {

class MovementInfo : public engine::Component {
  RR_OBJECT(MovementInfo, engine::Component)

 public:
  static void Reflect(engine::Fields<MovementInfo>& f);

  // Also mirror the object's own vertical scale (a figure then faces the other goal).
  bool FlipVertical = false;
  // Leave the object out of the vertical mirroring altogether.
  bool IsIgnoreVertical = false;
  // Keep the object's position when the stage is mirrored vertically.
  bool IsIgnoreVerticalPosition = false;
};

}  // namespace rr
