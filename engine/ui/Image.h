#pragma once
// A sprite drawn into its node's rectangle.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Material.h"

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

  // The material drawing it; nullptr is the plain one every image shares. Images may share a
  // material: give one image its own copy before changing a property for it alone.
  const std::shared_ptr<Material>& GetMaterial() const { return material_; }
  void SetMaterial(std::shared_ptr<Material> material) { material_ = std::move(material); }

 private:
  std::shared_ptr<Material> material_;
};

}  // namespace engine
