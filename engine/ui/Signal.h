#pragma once
// A list of C++ callbacks a component raises, e.g. the joystick's drag. Connect returns an id
// for Disconnect; a callback may disconnect itself (or others) while the signal is raised.
#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class Signal {
 public:
  using Callback = std::function<void(Args...)>;

  int Connect(Callback callback) {
    int id = nextId_++;
    slots_.emplace_back(id, std::move(callback));
    return id;
  }
  void Disconnect(int id) {
    for (auto& slot : slots_)
      if (slot.first == id) slot.second = nullptr;
    if (depth_ == 0) Compact();
  }
  void DisconnectAll() {
    for (auto& slot : slots_) slot.second = nullptr;
    if (depth_ == 0) slots_.clear();
  }
  void operator()(Args... args) {
    ++depth_;
    // Index loop over the count at entry: callbacks connected meanwhile wait for the next raise.
    const size_t n = slots_.size();
    for (size_t i = 0; i < n; ++i)
      if (slots_[i].second) {
        auto callback = slots_[i].second;  // a copy: the slot may be cleared while it runs
        callback(args...);
      }
    if (--depth_ == 0) Compact();
  }
  bool Empty() const {
    for (auto& slot : slots_)
      if (slot.second) return false;
    return true;
  }

 private:
  void Compact() {
    std::erase_if(slots_, [](auto& slot) { return !slot.second; });
  }
  std::vector<std::pair<int, Callback>> slots_;
  int nextId_ = 1;
  int depth_ = 0;
};

}  // namespace engine
