#include "flow/CommandCircle.h"

#include "engine/core/FieldCodec.h"
#include "gameplay/figures/Player.h"

namespace rr {

void CommandCircle::Reflect(engine::Fields<CommandCircle>& f) { f.Field("Player", &CommandCircle::Player); }

}  // namespace rr
