/*
 * Runs a queue of SVG jobs on one background thread. Submit queues a job and wakes Loop, which
 * rasterises it and appends the result for TakeDone to hand over. One mutex guards the queue, the
 * results, the busy count and the stop flag.
 */
#include "engine/render/RasterWorker.h"

#include <utility>

#if defined(__linux__)
#include <sched.h>
#endif

namespace engine {

RasterWorker::~RasterWorker() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
    jobs_.clear();
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
  for (Done& d : done_)
    if (d.argb) SDL_FreeSurface(d.argb);
}

uint64_t RasterWorker::Submit(std::string svg, int width, int height) {
  std::lock_guard lock(mutex_);
  const uint64_t ticket = next_++;
  jobs_.push_back({ticket, std::move(svg), width, height});
  if (!thread_.joinable()) thread_ = std::thread([this] { Loop(); });
  wake_.notify_one();
  return ticket;
}

std::vector<RasterWorker::Done> RasterWorker::TakeDone() {
  std::lock_guard lock(mutex_);
  return std::exchange(done_, {});
}

void RasterWorker::Finish() {
  std::unique_lock lock(mutex_);
  finished_.wait(lock, [this] { return jobs_.empty() && busy_ == 0; });
}

size_t RasterWorker::Pending() const {
  std::lock_guard lock(mutex_);
  return jobs_.size() + busy_ + done_.size();
}

void RasterWorker::Loop() {
#if defined(__linux__)
  // Only what the frames leave of the processor: on one core a frame is never kept waiting.
  sched_param idle{};
  sched_setscheduler(0, SCHED_IDLE, &idle);
#endif
  std::unique_lock lock(mutex_);
  while (true) {
    wake_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
    if (stop_) return;
    Job job = std::move(jobs_.front());
    jobs_.pop_front();
    ++busy_;
    // The lock is off while rasterising, so Submit and TakeDone need not wait for a picture; busy_
    // keeps the job counted for Finish and Pending.
    lock.unlock();
    Done done{job.ticket, RasteriseSvg(job.svg, job.width, job.height), {}};
    if (done.argb) done.bands = FindOpaqueBands(done.argb);
    lock.lock();
    --busy_;
    // The destructor may have set stop_ meanwhile; this surface is not in done_, so it is freed
    // here.
    if (stop_) {
      if (done.argb) SDL_FreeSurface(done.argb);
      return;
    }
    done_.push_back(std::move(done));
    if (jobs_.empty() && busy_ == 0) finished_.notify_all();
  }
}

}  // namespace engine
