#pragma once
// Rasterises SVGs on a thread of its own, at the lowest priority, so a picture made sharp after
// a zoom does not hold up the frames drawn meanwhile (a close-up's rink is tens of milliseconds
// of rasterising). The caller hands it the text and the size and collects finished pictures
// once a frame; it draws something else (the picture at another size, scaled) until then.
#include <SDL2/SDL.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/render/PictureOps.h"

namespace engine {

class RasterWorker {
 public:
  struct Done {
    uint64_t ticket = 0;
    SDL_Surface* argb = nullptr;  // nullptr when it did not rasterise; the taker frees it
    std::vector<OpaqueBand> bands;
  };

  RasterWorker() = default;
  ~RasterWorker();
  RasterWorker(const RasterWorker&) = delete;
  RasterWorker& operator=(const RasterWorker&) = delete;

  // A ticket for the picture, collected by TakeDone once made. The thread starts with the first.
  uint64_t Submit(std::string svg, int width, int height);
  // The pictures finished since the last call, in the order they were asked for.
  std::vector<Done> TakeDone();
  // Waits until every picture asked for is finished.
  void Finish();
  // Pictures asked for and not yet taken.
  size_t Pending() const;

 private:
  struct Job {
    uint64_t ticket;
    std::string svg;
    int width, height;
  };
  void Loop();

  mutable std::mutex mutex_;
  std::condition_variable wake_, finished_;
  std::deque<Job> jobs_;
  std::vector<Done> done_;
  size_t busy_ = 0;  // jobs taken off the queue and not yet done
  uint64_t next_ = 1;
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace engine
