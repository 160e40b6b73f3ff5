#pragma once
// The application-wide event bus: immediate, single ("sticky") and next-frame (delayed)
// delivery. Every operation may be called from any thread; delayed events reach their
// handlers on the main thread in the next frame.
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "core/EventArgs.h"
#include "core/Singleton.h"
#include "engine/core/Enum.h"

namespace rr {

RR_ENUM(EventKey, Unknown = 0, OnRemoteConfigInited = 510, OnAppError = 1310)

// A callback with an identity: two handlers are the same when they have the same target and
// the same operation, so a handler can be removed with a newly made but equal one.
class EventHandler {
 public:
  using Fn = std::function<void(const EventArgs*)>;
  EventHandler() = default;
  EventHandler(const void* target, uintptr_t operation, Fn fn) : target_(target), operation_(operation), fn_(std::move(fn)) {}

  template <class C>
  static EventHandler Of(C* target, void (C::*method)(const EventArgs*)) {
    uintptr_t op = 0;
    std::memcpy(&op, &method, sizeof(op) < sizeof(method) ? sizeof(op) : sizeof(method));
    return EventHandler(target, op, [target, method](const EventArgs* e) { (target->*method)(e); });
  }

  explicit operator bool() const { return static_cast<bool>(fn_); }
  void operator()(const EventArgs* e) const { fn_(e); }
  bool operator==(const EventHandler& o) const { return target_ == o.target_ && operation_ == o.operation_; }

 private:
  const void* target_ = nullptr;
  uintptr_t operation_ = 0;
  Fn fn_;
};

class EventManager : public Singleton<EventManager> {
  RR_OBJECT(EventManager, Singleton<EventManager>)

 public:
  void Add(EventKey eventKey, EventHandler handler);
  void Remove(EventKey eventKey, const EventHandler& handler);
  void Raise(EventKey eventKey, EventArgsPtr e, bool isSingleEvent);
  void Raise(EventKey eventKey, const std::string& e);
  void Raise(EventKey eventKey);
  void RaiseDelayed(EventKey eventKey, EventArgsPtr e);
  void RaiseDelayed(EventKey eventKey);
  // The bus of a thread's run as other threads may reach it (they may not look it up): queues
  // a delayed event while the bus lives, nothing after.
  struct LiveBus {
    std::mutex mutex;
    EventManager* bus = nullptr;
    bool RaiseDelayed(EventKey eventKey, EventArgsPtr e);
  };
  static std::shared_ptr<LiveBus> LiveBusOfThisThread();

  // Runs once a frame on the main thread (the world's frame hook).
  void DeliverDelayed();
  size_t HandlerCount(EventKey eventKey) const;

  ~EventManager() override;
  void Awake() override;
  void OnDestroy() override;

 private:
  mutable std::mutex eventsLock_, delayedLock_, singleLock_;
  std::map<EventKey, std::vector<EventHandler>> dEvents;
  std::vector<std::pair<EventKey, EventArgsPtr>> dDelayedExecutions;  // in the order keys were first raised
  std::map<EventKey, EventArgsPtr> dSingleEvents;
  void Unlist();
  std::shared_ptr<LiveBus> live_;
  int frameHook_ = 0;
  bool destroyed_ = false;
};

}  // namespace rr
