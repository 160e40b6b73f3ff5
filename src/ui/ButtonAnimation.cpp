#include "ui/ButtonAnimation.h"

#include "engine/animation/Animator.h"
#include "engine/core/FieldCodec.h"
#include "engine/ui/Button.h"

namespace rr {

void ButtonAnimation::Reflect(engine::Fields<ButtonAnimation>&) {}

void ButtonAnimation::Awake() {
  animator = GetComponent<engine::Animator>();
  auto* button = GetComponent<engine::Button>();
  if (!button) return;
  // The button lives on the same node, so it never raises the signal after this component is gone;
  // the handle guards the order in which the two are destroyed.
  engine::Ref<ButtonAnimation> self = this;
  button->clicked.Connect([self] {
    ButtonAnimation* me = self.Get();
    engine::Animator* a = me ? me->animator.Get() : nullptr;
    if (a && a->Controller) a->Play(CLICK_STATE);
  });
}

}  // namespace rr
