/*
 * Registers the shooting figure under the name "Player" as the puck's one field.
 */
#include "gameplay/Puck.h"

#include "engine/core/FieldCodec.h"

namespace rr {

void Puck::Reflect(engine::Fields<Puck>& f) { f.Field("Player", &Puck::Player); }

}  // namespace rr
