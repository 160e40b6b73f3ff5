#pragma once
// A mobile analytics service: a prerequisite check, then events logged by name.
#include <mutex>
#include <string>
#include <vector>

namespace engine {

class AnalyticsService {
 public:
  virtual ~AnalyticsService() = default;
  // May block (it runs off the main thread); true when events can be logged.
  virtual bool CheckAvailable() = 0;
  virtual void LogEvent(const std::string& name) = 0;
};

// Keeps the events in memory: the headless and desktop twin of a real service.
class RecordingAnalytics : public AnalyticsService {
 public:
  explicit RecordingAnalytics(bool available = true) : available_(available) {}
  bool CheckAvailable() override { return available_; }
  void LogEvent(const std::string& name) override {
    std::lock_guard lock(mutex_);
    events_.push_back(name);
  }
  std::vector<std::string> Events() const {
    std::lock_guard lock(mutex_);
    return events_;
  }
  void Clear() {
    std::lock_guard lock(mutex_);
    events_.clear();
  }

 private:
  bool available_;
  mutable std::mutex mutex_;
  std::vector<std::string> events_;
};

}  // namespace engine
