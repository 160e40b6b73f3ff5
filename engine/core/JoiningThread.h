#pragma once

#include <thread>
#include <utility>

namespace engine {

// A thread that is joined when it goes, as std::jthread is; Android's C++ library has no jthread.
class JoiningThread {
 public:
  JoiningThread() = default;
  template <typename F>
  explicit JoiningThread(F&& body) : thread_(std::forward<F>(body)) {}
  JoiningThread(JoiningThread&&) noexcept = default;
  JoiningThread& operator=(JoiningThread&& other) noexcept {
    if (this != &other) {
      Join();
      thread_ = std::move(other.thread_);
    }
    return *this;
  }
  ~JoiningThread() { Join(); }

  bool joinable() const { return thread_.joinable(); }
  void join() { thread_.join(); }

 private:
  void Join() {
    if (thread_.joinable()) thread_.join();
  }
  std::thread thread_;
};

}  // namespace engine
