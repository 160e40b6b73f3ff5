/*
 * Runs coroutines in slices between waits. Start resumes one at once, Arm notes when its next wait
 * ends, and ResumeFrame or ResumeFixed resumes it when the clock has got there. Stopping sets the
 * finished flag and leaves the destroying to Sweep, which holds back while a routine is running. A
 * routine whose owner is destroyed is not resumed again and is swept as well.
 */
#include "engine/core/Routine.h"

#include <algorithm>
#include <limits>

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/Time.h"

namespace engine {


RoutineScheduler::~RoutineScheduler() {
  for (auto& e : entries_)
    if (e->handle) e->handle.destroy();
}

void RoutineScheduler::Arm(Entry& e) {
  auto& p = e.handle.promise();
  switch (p.kind) {
    case WaitKind::GameTime: e.deadline = clock_.gameTime + p.seconds; break;
    case WaitKind::RealTime: e.deadline = clock_.realTime + p.seconds; break;
    // Due only on a later tick: a wait set in frame 7 ends in frame 8 at the earliest.
    case WaitKind::Frame: e.afterTick = clock_.frame; break;
    case WaitKind::FixedStep: e.afterTick = clock_.fixedStep; break;
    default: break;
  }
}

void RoutineScheduler::ResumeEntry(Entry& e) {
  e.running = true;
  // A counter, not a flag, because a routine may start another one that runs inside it.
  ++running_;
  e.handle.promise().kind = WaitKind::None;
  e.handle.promise().condition = nullptr;
  e.handle.resume();
  --running_;
  e.running = false;
  if (e.handle.done()) {
    e.finished = true;
    if (auto ex = e.handle.promise().exception; ex && onException) onException(ex);
  } else {
    Arm(e);
  }
}

RoutineHandle RoutineScheduler::Start(Component* owner, Routine routine) {
  if (!routine.Valid()) return {};
  auto e = std::make_unique<Entry>();
  e->id = nextId_++;
  e->owner = owner;
  e->handle = routine.Release();
  Entry& ref = *e;
  entries_.push_back(std::move(e));
  // Runs at once up to its first wait, as callers expect.
  ResumeEntry(ref);
  // Copied before Sweep, which frees a routine that has already finished.
  uint64_t id = ref.id;
  if (ref.finished) Sweep();
  return RoutineHandle{id};
}

void RoutineScheduler::Stop(uint64_t id) {
  for (auto& e : entries_)
    if (e->id == id) e->finished = true;
  Sweep();
}

void RoutineScheduler::StopAll(const Component* owner) {
  for (auto& e : entries_)
    if (e->owner.Get() == owner || !e->owner) e->finished = true;
  Sweep();
}

void RoutineScheduler::Sweep() {
  if (running_ > 0) return;  // a routine may be stopping itself: destroy it once it has suspended
  auto it = std::remove_if(entries_.begin(), entries_.end(), [](std::unique_ptr<Entry>& e) {
    if (!e->finished && e->owner) return false;
    if (e->handle) e->handle.destroy();
    return true;
  });
  entries_.erase(it, entries_.end());
}

double RoutineScheduler::SecondsToNext() const {
  double next = std::numeric_limits<double>::infinity();
  for (const auto& e : entries_) {
    if (e->finished || !e->owner) continue;
    switch (e->handle.promise().kind) {
      case WaitKind::GameTime:
        // Game seconds become real ones: 2 left at a time scale of 0.5 are 4. At a scale of 0 the
        // wait cannot end and is passed over.
        if (clock_.timeScale > 0) next = std::min(next, (e->deadline - clock_.gameTime) / clock_.timeScale);
        break;
      case WaitKind::RealTime: next = std::min(next, e->deadline - clock_.realTime); break;
      case WaitKind::Frame:
      case WaitKind::FixedStep: return 0;
      default: break;  // a condition is looked at whenever a frame comes
    }
  }
  // An overdue wait counts as 0; with nothing timed the result stays infinite.
  return std::max(0.0, next);
}

void RoutineScheduler::ResumeFrame() {
  const double gameTime = clock_.gameTime, realTime = clock_.realTime;
  const int64_t frame = clock_.frame;
  // Gathered first, so a routine started or armed again during this pass waits for a later call.
  std::vector<Entry*> due;
  for (auto& e : entries_) {
    if (e->finished || !e->owner) continue;
    auto& p = e->handle.promise();
    bool ready = false;
    switch (p.kind) {
      // The small tolerance lets a wait end in its frame when rounding leaves the clock a hair
      // short of the deadline.
      case WaitKind::GameTime: ready = gameTime >= e->deadline - 1e-6; break;
      case WaitKind::RealTime: ready = realTime >= e->deadline - 1e-6; break;
      case WaitKind::Frame: ready = frame > e->afterTick; break;
      case WaitKind::Until: ready = !p.condition || p.condition(); break;
      default: break;
    }
    if (ready) due.push_back(e.get());
  }
  // Entries are heap-allocated, so pointers stay valid while routines start new ones.
  for (Entry* e : due)
    if (!e->finished && e->owner) ResumeEntry(*e);
  Sweep();
}

void RoutineScheduler::ResumeFixed() {
  const int64_t fixedStep = clock_.fixedStep;
  std::vector<Entry*> due;
  for (auto& e : entries_)
    if (!e->finished && e->owner && e->handle.promise().kind == WaitKind::FixedStep && fixedStep > e->afterTick)
      due.push_back(e.get());
  // Checked again, since a routine resumed earlier in this loop may have stopped this one or
  // destroyed its owner.
  for (Entry* e : due)
    if (!e->finished && e->owner) ResumeEntry(*e);
  Sweep();
}

}  // namespace engine
