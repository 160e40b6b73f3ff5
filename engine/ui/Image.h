#pragma once
// A sprite drawn into its node's rectangle.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Image : public Component {
  RR_OBJECT(Image, Component)

 public:
  static void Reflect(Fields<Image>& f);

  std::string Sprite;         // as for SpriteRenderer; empty: a plain rectangle of Color
  engine::Color Color;
  bool PreserveAspect = false;
  bool RaycastTarget = true;  // takes pointers (and so blocks what is below)

  // Set by a Button on the same node (pressed, disabled); multiplies Color.
  engine::Color stateTint;
};

}  // namespace engine
