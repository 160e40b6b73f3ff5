/*
 * Binds the watched object and its target position to content names.
 */
#include "gameplay/puck/PositionInfo.h"

#include "engine/core/FieldCodec.h"

namespace rr {

void PositionInfo::Reflect(engine::Fields<PositionInfo>& f) {
  f.Field("Object", &PositionInfo::Object).Field("Position", &PositionInfo::Position);
}

}  // namespace rr
