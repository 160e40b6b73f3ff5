#pragma once
// Marks a part of a canvas (a node and all below it) drawn after the sprites the renderer puts
// over the canvases, so such a sprite (a figure brought in front of a dialog) stays under this
// part, a dialog's card, wherever the camera puts it. Pointers are routed as before, in
// hierarchy order.
#include "engine/core/Component.h"

namespace engine {

class OverSprites : public Component {
  RR_OBJECT(OverSprites, Component)

 public:
  void OnEnable() override;
  void OnDisable() override;

  // Marks active on this thread: with none, a frame does not look for them.
  static int ActiveCount();
};

}  // namespace engine
