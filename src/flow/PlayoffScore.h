#pragma once
// Marks the text on its object as the result label of one bracket pairing.
#include "engine/core/Component.h"

namespace rr {

class PlayoffScore : public engine::Component {
  RR_OBJECT(PlayoffScore, engine::Component)
};

}  // namespace rr
