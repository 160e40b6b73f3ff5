#pragma once
// The clocks of a world. Game time stands still at time scale 0; real time never does.
#include <cstdint>

namespace engine {

struct Clock {
  double gameTime = 0;       // seconds of game time since the world started
  double realTime = 0;       // seconds of real time since the world started
  double fixedTime = 0;      // game time of the last fixed step
  float deltaTime = 0;       // game seconds of this frame (the fixed step inside fixed updates)
  float unscaledDeltaTime = 0;
  float fixedDeltaTime = 0.02f;
  float timeScale = 1;
  int64_t frame = 0;
  int64_t fixedStep = 0;
  bool inFixedStep = false;
  double fixedAccumulator = 0;
};

}  // namespace engine
