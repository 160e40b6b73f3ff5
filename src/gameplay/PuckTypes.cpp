/*
 * Registers the preview, trail and hint-marker types by class in one call, which must run before
 * content that names them is loaded.
 */
#include "gameplay/PuckTypes.h"

#include "engine/core/Reflection.h"
#include "gameplay/AngleInfo.h"
#include "gameplay/ObjectTrail.h"
#include "gameplay/PinInfo.h"
#include "gameplay/PositionInfo.h"
#include "gameplay/TrajectoryRenderer.h"

namespace rr {

void RegisterPuckTypes() {
  engine::RegisterType<TrajectoryRenderer>();
  engine::RegisterType<ObjectTrail>();
  engine::RegisterType<PositionInfo>();
  engine::RegisterType<AngleInfo>();
  engine::RegisterType<PinInfo>();
}

}  // namespace rr
