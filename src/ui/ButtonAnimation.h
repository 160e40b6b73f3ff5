#pragma once
// Plays the animator state "Click" of its object whenever the interface button there is clicked:
// the press animation of the menus' buttons.
#include "engine/core/Component.h"
#include "engine/core/Node.h"

namespace engine {
class Animator;
}

namespace rr {

class ButtonAnimation : public engine::Component {
  RR_OBJECT(ButtonAnimation, engine::Component)

 public:
  static void Reflect(engine::Fields<ButtonAnimation>& f);
  static constexpr const char* CLICK_STATE = "Click";

  void Awake() override;

 private:
  engine::Ref<engine::Animator> animator;
};

}  // namespace rr
