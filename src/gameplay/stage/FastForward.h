#pragma once
// Runs a shot that is already on its way faster when the player taps the rink (or presses
// Space), until the try ends: a miss needn't cost its whole slide and wait. Only the clock's
// scale changes; the physics takes the same fixed steps, so the outcome is the same.
// Sits on a full-screen rectangle under the rest of the HUD, so it gets only the taps nothing
// else takes.
#include "engine/core/Component.h"
#include "engine/ui/Pointer.h"

namespace rr {

class Puck;

class FastForward : public engine::Component, public engine::PointerHandler {
  RR_OBJECT(FastForward, engine::Component)

 public:
  static void Reflect(engine::Fields<FastForward>& f);

  float Speed = 4;

  // Speeds the current try up when its shot has been released; false when there is none.
  bool Engage();
  bool Engaged() const { return engaged_; }

  void OnPointerDown(const engine::PointerData& data) override;
  void Update() override;
  void OnDisable() override;

 private:
  void Release();
  bool engaged_ = false;
  engine::Ref<Puck> puck_;
};

}  // namespace rr
