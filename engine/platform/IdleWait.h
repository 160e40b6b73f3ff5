#pragma once
// When the frame loop may stop drawing and wait. A frame is still when it put nothing new on the
// screen and handled no input; after two still frames running the loop waits for an event, for
// the world's next wake (a routine's timer, a blink's next phase) or kLongest, whichever comes
// first. What changes without saying so (a clip's stepped keys) shows at most kLongest late.
namespace engine {

class IdleWait {
 public:
  static constexpr double kLongest = 0.1;

  // After a frame: how long the loop may wait before the next one (0: go on).
  double After(bool still, double secondsToWake) {
    stillFrames_ = still ? stillFrames_ + 1 : 0;
    if (stillFrames_ < 2 || secondsToWake <= 0) return 0;
    return secondsToWake < kLongest ? secondsToWake : kLongest;
  }

 private:
  int stillFrames_ = 0;
};

}  // namespace engine
