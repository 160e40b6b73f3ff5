#pragma once
// Stretches its RectTransform over the whole output, not only the canvas's 9:16 area: a dialog's
// dimmed backdrop, a catcher of taps. It follows the window's shape every frame. Scales of the
// node's ancestors are taken as 1.
#include "engine/core/Component.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class ScreenFill : public Component {
  RR_OBJECT(ScreenFill, Component)

 public:
  void Start() override { Fit(); }
  void LateUpdate() override { Fit(); }
  void Fit();

  // The output of this size in canvas units of `canvas`.
  static Rect ScreenInCanvas(const Canvas& canvas, int screenWidth, int screenHeight);
};

}  // namespace engine
