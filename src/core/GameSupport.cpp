/*
 * Exposes the registry's node list to field reflection under the name "Objects".
 */
#include "core/GameSupport.h"

#include "engine/core/FieldCodec.h"

namespace rr {

void GameSupport::Reflect(engine::Fields<GameSupport>& f) { f.Field("Objects", &GameSupport::Objects); }

}  // namespace rr
