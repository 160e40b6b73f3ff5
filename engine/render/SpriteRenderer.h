#pragma once
// A picture on the rink. `Sprite` names Sprites/<name>.svg (or .png) under the asset root;
// SVGs are rasterised at the size they cover on screen. Code may instead hand it a sprite built
// from pixels (SetSprite), drawn while `Sprite` still holds that sprite's name.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"

namespace engine {

class SpriteRenderer : public Component {
  RR_OBJECT(SpriteRenderer, Component)

 public:
  static void Reflect(Fields<SpriteRenderer>& f);
  void OnEnable() override;
  void OnDisable() override;

  std::string Sprite;
  engine::Color Color;                     // multiplies the picture
  float PixelsPerUnit = 100;         // source pixels per world unit at natural size
  Vec2 Pivot{0.5f, 0.5f};            // 0..1 within the picture, (0, 0) bottom-left
  std::string SortingLayer = "Default";
  int OrderInLayer = 0;
  bool FlipX = false;
  bool FlipY = false;
  Vec2 Size{0, 0};                   // world units; zero: the picture's natural size

  // Shows a sprite made at run time (its pivot and pixels per unit replace the fields');
  // `Sprite` takes its name. Naming another picture in `Sprite` later shows that one instead.
  void SetSprite(std::shared_ptr<engine::Sprite> sprite);
  // The runtime sprite being shown, or nullptr when `Sprite` names a content picture.
  const std::shared_ptr<engine::Sprite>& RuntimeSprite() const;
  // The picture shown, with readable pixels: the runtime sprite, else the named picture read
  // at its natural size with this renderer's pivot and pixels per unit; nullptr when none.
  std::shared_ptr<engine::Sprite> GetSprite() const;

  // This renderer's own material, made on first use.
  Material& GetMaterial();
  // nullptr until GetMaterial() made one: drawn plainly.
  const Material* MaterialIfAny() const { return material_.get(); }

 private:
  std::shared_ptr<engine::Sprite> runtimeSprite_;
  std::unique_ptr<Material> material_;
};

}  // namespace engine
