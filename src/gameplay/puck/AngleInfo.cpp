/*
 * Binds the watched object and its target angle to content names.
 */
#include "gameplay/puck/AngleInfo.h"

#include "engine/core/FieldCodec.h"

namespace rr {

void AngleInfo::Reflect(engine::Fields<AngleInfo>& f) {
  f.Field("Object", &AngleInfo::Object).Field("Angle", &AngleInfo::Angle);
}

}  // namespace rr
