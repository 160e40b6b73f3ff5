/*
 * Registers the marker's three flags under their field names; the class has no behaviour of its
 * own.
 */
#include "level/MovementInfo.h"

#include "engine/core/FieldCodec.h"

namespace rr {

void MovementInfo::Reflect(engine::Fields<MovementInfo>& f) {
  f.Field("FlipVertical", &MovementInfo::FlipVertical)
      .Field("IsIgnoreVertical", &MovementInfo::IsIgnoreVertical)
      .Field("IsIgnoreVerticalPosition", &MovementInfo::IsIgnoreVerticalPosition);
}

}  // namespace rr
