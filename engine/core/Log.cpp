/*
 * Passes each message to an optional echo (stderr, or logcat on Android) and to the subscribers.
 * All calls share one state behind a mutex; Write copies what it needs under the lock and delivers
 * after letting go of it.
 */
#include "engine/core/Log.h"

#ifdef __ANDROID__
#include <SDL2/SDL_log.h>
#endif

#include <cstdio>
#include <mutex>
#include <utility>
#include <vector>

namespace engine {
namespace {

struct LoggerState {
  std::mutex mutex;
  std::vector<std::pair<int, Logger::Subscriber>> subscribers;
  // Ids count upward and are not given out again after Unsubscribe, so an old id can't remove a
  // newer subscriber.
  int nextId = 1;
  bool echo = true;
  LogLevel echoLevel = LogLevel::Log;
};

// Built on first use, which C++ makes thread-safe, so static initializers elsewhere can already
// log.
LoggerState& State() {
  static LoggerState state;
  return state;
}

}  // namespace

const char* LogLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Log: return "log";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    case LogLevel::Assert: return "assert";
    case LogLevel::Exception: return "exception";
  }
  return "log";
}

void Logger::Write(LogLevel level, const std::string& message, const std::string& stackTrace) {
  std::vector<Subscriber> subscribers;
  bool echo;
  {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // Depends on the order of the LogLevel values. The threshold governs the echo alone;
    // subscribers get every level.
    echo = s.echo && level >= s.echoLevel;
    subscribers.reserve(s.subscribers.size());
    for (auto& [id, fn] : s.subscribers) subscribers.push_back(fn);
  }
  if (echo) {
#ifdef __ANDROID__
    // Through SDL's logger, which is logcat there (stderr goes nowhere on a phone).
    const SDL_LogPriority priority = level == LogLevel::Log       ? SDL_LOG_PRIORITY_INFO
                                     : level == LogLevel::Warning ? SDL_LOG_PRIORITY_WARN
                                                                  : SDL_LOG_PRIORITY_ERROR;
    SDL_LogMessage(SDL_LOG_CATEGORY_APPLICATION, priority, "[%s] %s", LogLevelName(level), message.c_str());
    if (!stackTrace.empty()) SDL_LogMessage(SDL_LOG_CATEGORY_APPLICATION, priority, "%s", stackTrace.c_str());
#else
    // The message is an argument, not the format, so percent signs in it print as they are.
    std::fprintf(stderr, "[%s] %s\n", LogLevelName(level), message.c_str());
    if (!stackTrace.empty()) std::fprintf(stderr, "%s\n", stackTrace.c_str());
#endif
  }
  // Outside the lock: a subscriber may log or unsubscribe.
  for (auto& fn : subscribers) fn(level, message, stackTrace);
}

int Logger::Subscribe(Subscriber subscriber) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  int id = s.nextId++;
  s.subscribers.emplace_back(id, std::move(subscriber));
  return id;
}

// An unknown id removes nothing. A Write under way on another thread may still call the subscriber
// from its copy after this returns, so what the callback uses must outlive that.
void Logger::Unsubscribe(int id) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  std::erase_if(s.subscribers, [id](auto& entry) { return entry.first == id; });
}

void Logger::SetEchoLevel(LogLevel level) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  s.echoLevel = level;
}

void Logger::SetEcho(bool enabled) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  s.echo = enabled;
}

void LogException(const std::exception& e, const std::string& where) {
  Logger::Write(LogLevel::Exception, where.empty() ? e.what() : where + ": " + e.what());
}

}  // namespace engine
