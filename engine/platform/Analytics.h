#pragma once
// A mobile analytics service: a prerequisite check, then events logged by name.
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/platform/Http.h"

namespace engine {

class AnalyticsService {
 public:
  virtual ~AnalyticsService() = default;
  // May block (it runs off the main thread); true when events can be logged.
  virtual bool CheckAvailable() = 0;
  virtual void LogEvent(const std::string& name) = 0;
};

// Keeps the latest events in memory (a game left running would otherwise grow by each one):
// the headless and desktop twin of a real service.
class RecordingAnalytics : public AnalyticsService {
 public:
  static constexpr size_t kMaxEvents = 10000;  // past it the older half goes

  explicit RecordingAnalytics(bool available = true) : available_(available) {}
  bool CheckAvailable() override { return available_; }
  void LogEvent(const std::string& name) override {
    std::lock_guard lock(mutex_);
    if (events_.size() >= kMaxEvents) events_.erase(events_.begin(), events_.begin() + kMaxEvents / 2);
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

// Writes each event as one JSON line with its time ({"time": "...Z", "event": "name"}) to a file,
// which is moved aside to "<file>.1" once it would pass `maxBytes`, and posts the same line to a
// collector address when one is set. Keeps this run's events in memory as well (tests read them).
class FileAnalytics : public AnalyticsService {
 public:
  explicit FileAnalytics(std::filesystem::path file, size_t maxBytes = 512 * 1024);
  ~FileAnalytics() override;
  // An http or https address, or empty for none. Set before the check.
  void SetCollector(std::string url, HttpLimits limits = {.connectTimeoutMs = 3000, .totalTimeoutMs = 5000, .maxReplyBytes = 4096});

  // Makes the file's folder when missing. Always available: a file that cannot be written is
  // warned of once here and the events go on to memory and the collector.
  bool CheckAvailable() override;
  void LogEvent(const std::string& name) override;

  std::vector<std::string> Events() const;
  void Clear();
  const std::filesystem::path& File() const { return file_; }
  // Lets posts still queued finish for up to `grace` (quitting, tests).
  void Flush(std::chrono::milliseconds grace);

 private:
  void Append(const std::string& line);

  std::filesystem::path file_;
  size_t maxBytes_;
  std::string collector_;
  HttpLimits limits_;
  mutable std::mutex mutex_;
  std::vector<std::string> events_;
  bool warnedPost_ = false;
  std::unique_ptr<HttpWorker> worker_;
};

}  // namespace engine
