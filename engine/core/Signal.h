#pragma once
// A multicast callback: listeners are added and removed by id; raising calls a snapshot, so a
// listener may add or remove listeners while it runs.
#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class Signal {
 public:
  using Listener = std::function<void(Args...)>;

  int Add(Listener listener) {
    int id = nextId_++;
    listeners_.emplace_back(id, std::move(listener));
    return id;
  }
  void Remove(int id) {
    std::erase_if(listeners_, [id](auto& l) { return l.first == id; });
  }
  void Clear() { listeners_.clear(); }
  bool Empty() const { return listeners_.empty(); }
  size_t Count() const { return listeners_.size(); }

  // Listeners added while it runs wait for the next raise; listeners removed meanwhile are skipped.
  void Invoke(Args... args) const {
    auto snapshot = listeners_;
    for (auto& [id, fn] : snapshot)
      if (fn && Contains(id)) fn(args...);
  }

  // The same under the names the interface code uses.
  int Connect(Listener listener) { return Add(std::move(listener)); }
  void Disconnect(int id) { Remove(id); }
  void DisconnectAll() { Clear(); }
  void operator()(Args... args) const { Invoke(args...); }

 private:
  bool Contains(int id) const {
    for (auto& l : listeners_)
      if (l.first == id) return true;
    return false;
  }
  std::vector<std::pair<int, Listener>> listeners_;
  int nextId_ = 1;
};

}  // namespace engine
