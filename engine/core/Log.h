#pragma once
// Process-wide logger. Subscribers see every line (the error reporter hooks in here).
#include <functional>
#include <string>

namespace engine {

enum class LogLevel { Log, Warning, Error, Assert, Exception };

const char* LogLevelName(LogLevel level);

class Logger {
 public:
  using Subscriber = std::function<void(LogLevel, const std::string& message, const std::string& stackTrace)>;

  static void Write(LogLevel level, const std::string& message, const std::string& stackTrace = {});
  static int Subscribe(Subscriber subscriber);
  static void Unsubscribe(int id);
  // Lines below this level are not echoed to stderr (subscribers still get them).
  static void SetEchoLevel(LogLevel level);
  static void SetEcho(bool enabled);
};

inline void Log(const std::string& m) { Logger::Write(LogLevel::Log, m); }
inline void LogWarning(const std::string& m) { Logger::Write(LogLevel::Warning, m); }
inline void LogError(const std::string& m) { Logger::Write(LogLevel::Error, m); }
void LogException(const std::exception& e, const std::string& where = {});

}  // namespace engine
