#pragma once
// The pin position a demo try's shot waits for (the puck's pin hint wait).
#include <optional>

#include "engine/core/Component.h"

namespace rr {

class PinInfo : public engine::Component {
  RR_OBJECT(PinInfo, engine::Component)

 public:
  static void Reflect(engine::Fields<PinInfo>& f);

  // The pin to watch. Held as a plain component and read through its field table, so any
  // component with a numeric "CurrentPosition" field can be watched.
  engine::Ref<engine::Component> Pin;
  float Height = 0;  // pin position 0...1

  // The watched pin's current position; none when the pin is gone or has no such field.
  std::optional<float> PinPosition() const;
};

}  // namespace rr
