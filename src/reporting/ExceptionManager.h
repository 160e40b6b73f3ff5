#pragma once
// Reports application errors to a web endpoint: every error or exception line of the log (on the
// main thread) and every OnAppError event becomes one form post, while AppSettings.IsSendError
// is set. Posts go out in the background; a failed one is logged as a warning, which is never
// reported, and not retried.
#include <cstdint>
#include <functional>
#include <string>
#include <thread>

#include "core/EventArgs.h"
#include "engine/core/Log.h"

namespace engine {
class FormPoster;
}

namespace rr {

class ExceptionManager {
 public:
  // What the PLATFORM field says on every build: the collectors this game reports to key their
  // reports and addresses by it, and the digest covers it.
  static constexpr const char* PLATFORM = "ANDROID";

  // `productName` and `productVersion` may throw; the name is then "unknown".
  ExceptionManager(engine::FormPoster* poster, const std::function<std::string()>& productName,
                   const std::function<std::string()>& productVersion);
  ~ExceptionManager();
  ExceptionManager(const ExceptionManager&) = delete;
  ExceptionManager& operator=(const ExceptionManager&) = delete;

  void Dispose();
  bool IsDisposed() const { return isDisposed; }

  void OnAppError(const std::string& logString, const std::string& stackTrace, engine::LogLevel type);
  void OnAppError(const EventArgs* e);

  const std::string& ProductName() const { return productName; }
  static std::string Sign(const std::string& text);
  // The clock the TIMESTAMP comes from (tests set it).
  static void SetClockForTests(std::function<int64_t()> secondsSinceEpoch);

 private:
  void Send(const std::string& message, const std::string& stackTrace);

  bool isDisposed = false;
  std::string productName;
  std::string productVersion;
  engine::FormPoster* poster_;
  int logSubscription_ = 0;
  bool subscribedToBus_ = false;
  std::thread::id mainThread_;
  bool sending_ = false;
};

}  // namespace rr
