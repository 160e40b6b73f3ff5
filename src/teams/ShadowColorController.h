#pragma once
// Recolours a figure's shadow to the sweater under it: a darker shade of the sweater where the
// shadow art is. Built once per sweater picture (by name) and shared by every figure wearing it.
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/core/Component.h"

namespace engine {
class Sprite;
class SpriteRenderer;
}  // namespace engine

namespace rr {

class ShadowColorController : public engine::Component {
  RR_OBJECT(ShadowColorController, engine::Component)

 public:
  // Shadow alpha codes (8-bit alpha) of the light and the dark shadow zone.
  static constexpr int LIGHT_SHADOW_CODE = 40;
  static constexpr int DARK_SHADOW_CODE = 60;
  // One step of darkening, in HSV value.
  static constexpr float VALUE_STEP = 0.0390625f;

  static void Reflect(engine::Fields<ShadowColorController>& f);

  void Awake() override;

  // Gives the shadow renderer the sweater-coloured shadow, building it the first time this
  // sweater picture is seen.
  void SetShadowColors();

  engine::Ref<engine::SpriteRenderer> SweaterRenderer;

  // The shadow built from these two pictures (exposed for tests and tools).
  static std::shared_ptr<engine::Sprite> BuildShadow(const engine::Sprite& shadow, const engine::Sprite& sweater,
                                                     const std::string& name);

 private:
  engine::Ref<engine::SpriteRenderer> shadowRenderer;
  // Kept for the whole run, never cleared: sweater picture name -> its shadow.
  static thread_local std::unordered_map<std::string, std::shared_ptr<engine::Sprite>> sprites;
  // The shadow art every recolouring starts from, by picture name, kept likewise: a sweater seen
  // later (another stage's team) reads no file again.
  static thread_local std::unordered_map<std::string, std::shared_ptr<engine::Sprite>> shadowArt;
};

}  // namespace rr
