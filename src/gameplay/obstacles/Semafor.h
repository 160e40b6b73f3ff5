#pragma once
// A switch on the rink: every hit of the puck toggles it between open and closed, and the pins
// bound to it sink (open) or rise (closed).
#include "engine/core/Component.h"
#include "engine/core/Signal.h"

namespace engine {
class Animator;
}

namespace rr {

class Semafor : public engine::Component {
  RR_OBJECT(Semafor, engine::Component)

 public:
  static void Reflect(engine::Fields<Semafor>& f);

  bool IsOpened = false;
  // The new state, at every toggle.
  engine::Signal<bool> OnChanged;

  void Change();

  void Awake() override;
  void Start() override;
  void OnCollisionEnter(const engine::ContactInfo& contact) override;
  void OnDestroy() override;

 private:
  engine::Ref<engine::Animator> animator;
};

}  // namespace rr
