#pragma once
// Resumable routines (C++20 coroutines). A routine is owned by the component that started it;
// it ends unrun when the owner is destroyed or stops it.
//
//   engine::Routine Blink() { co_await engine::WaitForSeconds{0.5f}; ... }
//   StartRoutine(Blink());
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

struct WaitForSeconds { float seconds; };          // game time: stands still at time scale 0
struct WaitForSecondsRealtime { float seconds; };  // real time
struct NextFrame {};
struct NextFixedStep {};
struct WaitUntil { std::function<bool()> condition; };

enum class WaitKind { None, GameTime, RealTime, Frame, FixedStep, Until };

class Routine {
 public:
  struct promise_type {
    WaitKind kind = WaitKind::None;
    double seconds = 0;
    std::function<bool()> condition;
    std::exception_ptr exception;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { exception = std::current_exception(); }

    std::suspend_always await_transform(const WaitForSeconds& w) { kind = WaitKind::GameTime; seconds = w.seconds; return {}; }
    std::suspend_always await_transform(const WaitForSecondsRealtime& w) { kind = WaitKind::RealTime; seconds = w.seconds; return {}; }
    std::suspend_always await_transform(NextFrame) { kind = WaitKind::Frame; return {}; }
    std::suspend_always await_transform(NextFixedStep) { kind = WaitKind::FixedStep; return {}; }
    std::suspend_always await_transform(const WaitUntil& w) { kind = WaitKind::Until; condition = w.condition; return {}; }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) { Reset(); handle_ = o.handle_; o.handle_ = {}; }
    return *this;
  }
  ~Routine() { Reset(); }
  Handle Release() { Handle h = handle_; handle_ = {}; return h; }
  bool Valid() const { return static_cast<bool>(handle_); }

 private:
  void Reset() { if (handle_) handle_.destroy(); handle_ = {}; }
  Handle handle_;
};

struct RoutineHandle {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
};

class Component;
struct Clock;

// Runs every routine of a world against its clocks.
class RoutineScheduler {
 public:
  explicit RoutineScheduler(const Clock& clock) : clock_(clock) {}
  ~RoutineScheduler();
  RoutineHandle Start(Component* owner, Routine routine);
  void Stop(uint64_t id);
  void StopAll(const Component* owner);
  // Resume the routines whose wait is over. Exceptions go to the callback.
  void ResumeFrame();
  void ResumeFixed();
  size_t Count() const { return entries_.size(); }
  // Real seconds from now until the first routine waiting on a clock resumes; 0 while one waits
  // for the next frame or fixed step (it moves on every frame); infinity when none waits on time.
  double SecondsToNext() const;
  std::function<void(std::exception_ptr)> onException;

 private:
  struct Entry {
    uint64_t id;
    Ref<Component> owner;
    Routine::Handle handle;
    double deadline = 0;
    int64_t afterTick = 0;  // the frame or fixed step after which it resumes
    bool finished = false;
    bool running = false;
  };
  void ResumeEntry(Entry& e);
  void Arm(Entry& e);
  void Sweep();
  const Clock& clock_;
  std::vector<std::unique_ptr<Entry>> entries_;
  uint64_t nextId_ = 1;
  int running_ = 0;
};

}  // namespace engine
