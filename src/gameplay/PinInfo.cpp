/*
 * Reads a watched component's position by field name, without knowing its type.
 */
#include "gameplay/PinInfo.h"

#include "engine/core/FieldCodec.h"

namespace rr {

void PinInfo::Reflect(engine::Fields<PinInfo>& f) { f.Field("Pin", &PinInfo::Pin).Field("Height", &PinInfo::Height); }

std::optional<float> PinInfo::PinPosition() const {
  engine::Component* pin = Pin.Get();
  if (!pin) return std::nullopt;
  const engine::FieldInfo* field = pin->Type().FindField("CurrentPosition");
  if (!field) return std::nullopt;
  // Here write turns the field into a Json value; a non-numeric one counts as no position.
  engine::Json value = field->write(*pin);
  if (!value.is_number()) return std::nullopt;
  return value.get<float>();
}

}  // namespace rr
