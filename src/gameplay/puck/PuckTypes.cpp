/*
 * Enters the puck's helper components in the engine's type registry; this has to run before
 * content that names one of them is loaded.
 */
#include "gameplay/puck/PuckTypes.h"

#include "engine/core/Reflection.h"
#include "gameplay/puck/AngleInfo.h"
#include "gameplay/puck/ObjectTrail.h"
#include "gameplay/puck/PinInfo.h"
#include "gameplay/puck/PositionInfo.h"
#include "gameplay/puck/TrajectoryRenderer.h"

namespace rr {

void RegisterPuckTypes() {
  engine::RegisterType<TrajectoryRenderer>();
  engine::RegisterType<ObjectTrail>();
  engine::RegisterType<PositionInfo>();
  engine::RegisterType<AngleInfo>();
  engine::RegisterType<PinInfo>();
}

}  // namespace rr
