#pragma once
// The pin position a demo try's shot waits for (the puck's pin hint wait).
#include <optional>

#include "engine/core/Component.h"
#include "gameplay/obstacles/Pin.h"

namespace rr {

class PinInfo : public engine::Component {
  RR_OBJECT(PinInfo, engine::Component)

 public:
  static void Reflect(engine::Fields<PinInfo>& f);

  engine::Ref<rr::Pin> Pin;
  float Height = 0;  // pin position 0...1

  // The watched pin's current position; none when the pin is gone.
  std::optional<float> PinPosition() const;
};

}  // namespace rr
