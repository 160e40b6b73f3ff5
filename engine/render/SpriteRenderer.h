#pragma once
// A picture on the rink. `Sprite` names Sprites/<name>.svg (or .png) under the asset root;
// SVGs are rasterised at the size they cover on screen.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class SpriteRenderer : public Component {
  RR_OBJECT(SpriteRenderer, Component)

 public:
  static void Reflect(Fields<SpriteRenderer>& f);

  std::string Sprite;
  engine::Color Color;                     // multiplies the picture
  float PixelsPerUnit = 100;         // source pixels per world unit at natural size
  Vec2 Pivot{0.5f, 0.5f};            // 0..1 within the picture, (0, 0) bottom-left
  std::string SortingLayer = "Default";
  int OrderInLayer = 0;
  bool FlipX = false;
  bool FlipY = false;
  Vec2 Size{0, 0};                   // world units; zero: the picture's natural size
};

}  // namespace engine
