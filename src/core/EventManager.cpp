/*
 * Keeps a handler list per key and runs it on the raiser's thread for an immediate event; a
 * delayed event waits in a queue that the world's frame hook drains through the same Raise. The
 * arguments of a single event are also kept, so Add can hand them to a handler that arrives later.
 * Other threads go through a shared LiveBus record, which Awake points at this bus and Unlist
 * clears.
 */
#include "core/EventManager.h"

#include "engine/core/Log.h"

namespace rr {

void EventManager::Awake() {
  live_ = LiveBusOfThisThread();
  {
    std::lock_guard lock(live_->mutex);
    live_->bus = this;
  }
  if (engine::World* w = GetWorld()) frameHook_ = w->AddFrameHook([this] { DeliverDelayed(); });
}

EventManager::~EventManager() { Unlist(); }

void EventManager::Unlist() {
  if (!live_) return;
  std::lock_guard lock(live_->mutex);
  // A newer bus on the same thread may have taken over the record in its Awake; clearing it
  // unconditionally would cut that one off.
  if (live_->bus == this) live_->bus = nullptr;
}

std::shared_ptr<EventManager::LiveBus> EventManager::LiveBusOfThisThread() {
  static thread_local std::shared_ptr<LiveBus> live = std::make_shared<LiveBus>();
  return live;
}

bool EventManager::LiveBus::RaiseDelayed(EventKey eventKey, EventArgsPtr e) {
  // Held across the call, so Unlist, and with it the bus's destruction, waits until the event is
  // queued.
  std::lock_guard lock(mutex);
  if (!bus) return false;
  bus->RaiseDelayed(eventKey, std::move(e));
  return true;
}

void EventManager::OnDestroy() {
  Unlist();
  if (engine::World* w = GetWorld(); w && frameHook_) w->RemoveFrameHook(frameHook_);
  frameHook_ = 0;
  std::lock_guard lock(eventsLock_);
  dEvents.clear();
  destroyed_ = true;
}

void EventManager::Add(EventKey eventKey, EventHandler handler) {
  {
    std::lock_guard lock(eventsLock_);
    if (destroyed_) return;
    dEvents[eventKey].push_back(handler);
  }
  std::lock_guard lock(singleLock_);
  auto it = dSingleEvents.find(eventKey);
  if (it != dSingleEvents.end() && handler) handler(it->second.get());
}

void EventManager::Remove(EventKey eventKey, const EventHandler& handler) {
  std::lock_guard lock(eventsLock_);
  auto it = dEvents.find(eventKey);
  if (it == dEvents.end()) return;
  auto& list = it->second;
  // Searches from the back, so of equal handlers the latest goes: removing A from [A, B, A] leaves
  // [A, B]. A reverse iterator's base() lies one past its element, hence std::next before the
  // erase.
  for (auto h = list.rbegin(); h != list.rend(); ++h)
    if (*h == handler) {
      list.erase(std::next(h).base());
      break;
    }
  if (list.empty()) dEvents.erase(it);
}

void EventManager::Raise(EventKey eventKey, EventArgsPtr e, bool isSingleEvent) {
  std::vector<EventHandler> handlers;
  {
    std::lock_guard lock(eventsLock_);
    if (auto it = dEvents.find(eventKey); it != dEvents.end()) handlers = it->second;
  }
  // Outside the lock: a handler may add or remove handlers. An exception goes to the raiser.
  for (auto& h : handlers) h(e.get());
  // Reached only when every handler returned: if one throws, the arguments are not stored.
  if (isSingleEvent) {
    std::lock_guard lock(singleLock_);
    dSingleEvents[eventKey] = std::move(e);
  }
}

void EventManager::Raise(EventKey eventKey, const std::string& e) { Raise(eventKey, MakeArgs(e), false); }

void EventManager::Raise(EventKey eventKey) { Raise(eventKey, nullptr, false); }

void EventManager::RaiseDelayed(EventKey eventKey, EventArgsPtr e) {
  std::lock_guard lock(delayedLock_);
  // A key is queued once and keeps its first place with its latest arguments: K1 a, K2 b, K1 c is
  // delivered as K1 c, K2 b.
  for (auto& [key, args] : dDelayedExecutions)
    if (key == eventKey) {
      args = std::move(e);
      return;
    }
  dDelayedExecutions.emplace_back(eventKey, std::move(e));
}

void EventManager::RaiseDelayed(EventKey eventKey) { RaiseDelayed(eventKey, nullptr); }

void EventManager::DeliverDelayed() {
  std::vector<std::pair<EventKey, EventArgsPtr>> pending;
  {
    std::lock_guard lock(delayedLock_);
    pending.swap(dDelayedExecutions);
  }
  // Delivered without the lock held, so a handler may raise delayed events (they wait for
  // the next frame) and a failing handler cannot leave the lock taken.
  for (auto& [key, args] : pending) {
    try {
      Raise(key, args, false);
    } catch (const std::exception& ex) {
      engine::LogException(ex, "delayed event " + engine::EnumName(key));
    }
  }
}

size_t EventManager::HandlerCount(EventKey eventKey) const {
  std::lock_guard lock(eventsLock_);
  auto it = dEvents.find(eventKey);
  return it == dEvents.end() ? 0 : it->second.size();
}

}  // namespace rr
