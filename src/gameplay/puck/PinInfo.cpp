/*
 * Gives a demo wait the pin's live position, read afresh on each call, beside the bound target
 * height.
 */
#include "gameplay/puck/PinInfo.h"

#include "engine/core/FieldCodec.h"

namespace rr {

void PinInfo::Reflect(engine::Fields<PinInfo>& f) { f.Field("Pin", &PinInfo::Pin).Field("Height", &PinInfo::Height); }

std::optional<float> PinInfo::PinPosition() const {
  if (const rr::Pin* pin = Pin.Get()) return pin->CurrentPosition;
  return std::nullopt;
}

}  // namespace rr
