#pragma once
// A sound when the puck hits the object hard enough: boards and walls knock, a slow puck that
// merely rolls against them stays quiet. The path preview's ghost is no puck, so aiming is silent.
#include <string>

#include "engine/core/Component.h"

namespace rr {

class SoundOnBang : public engine::Component {
  RR_OBJECT(SoundOnBang, engine::Component)

 public:
  static void Reflect(engine::Fields<SoundOnBang>& f);

  float StrengthToBang = 1;  // puck speed that must be exceeded
  std::string Sound;         // the clip's name

  void OnTriggerEnter(const engine::ContactInfo& contact) override;
  void OnCollisionEnter(const engine::ContactInfo& contact) override;

 private:
  void Bang(const engine::ContactInfo& contact);
};

}  // namespace rr
