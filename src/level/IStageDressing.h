#pragma once
// What the stage being played asks of its dressing. The stage game answers; a moving or random
// piece asks once, when it first runs. Without a stage game the answers are no.
namespace engine {
class World;
}

namespace rr {

class IStageDressing {
 public:
  virtual ~IStageDressing() = default;
  // Moving pieces run at half speed (a demo of a stage that asks for it).
  virtual bool IsObjectSlowdownActive() const = 0;
  // Random pieces keep the authored arrangement (a demo replays shots recorded on it).
  virtual bool IsArrangementFixed() const = 0;
};

// The first live stage game's answer, or false.
bool IsObjectSlowdownActive(const engine::World* world);
bool IsArrangementFixed(const engine::World* world);

}  // namespace rr
