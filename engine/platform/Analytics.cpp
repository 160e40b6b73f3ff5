/*
 * Records named events in three places: a bounded list in memory, a size-limited file of JSON
 * lines, and optionally a web collector. LogEvent does the first two on the calling thread under
 * mutex_ and hands the post to an HttpWorker, whose job takes the same mutex_ only after its
 * transfer. So nothing may wait for the worker while holding mutex_.
 */
#include "engine/platform/Analytics.h"

#include <chrono>
#include <ctime>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/platform/Platform.h"

namespace engine {
namespace {

constexpr size_t kMaxEventsInMemory = 10000;

std::string UtcNow() {
  auto now = std::chrono::system_clock::now();
  std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  // Taken from the same instant as the seconds, so the two parts agree; 7 ms prints as .007.
  auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday,
                utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(millis));
  return text;
}

}  // namespace

FileAnalytics::FileAnalytics(std::filesystem::path file, size_t maxBytes) : file_(std::move(file)), maxBytes_(maxBytes) {}

// Queued jobs capture this and lock mutex_, so the worker is stopped while the members are still
// alive.
FileAnalytics::~FileAnalytics() {
  if (worker_) worker_->Stop();
}

void FileAnalytics::SetCollector(std::string url, HttpLimits limits) {
  std::lock_guard lock(mutex_);
  limits_ = limits;
  if (!url.empty() && !IsWebUrl(url)) {
    LogWarning("Analytics collector refused: not an http or https address");
    url.clear();
  }
  collector_ = std::move(url);
  // Once made, the worker is kept even if the address is later emptied, which only stops new
  // posts.
  if (!collector_.empty() && !worker_) worker_ = std::make_unique<HttpWorker>(64);
}

bool FileAnalytics::CheckAvailable() {
  std::error_code ec;
  if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);
  // A folder the game cannot write (a read-only data folder) costs the file only: the events are
  // still kept in memory and posted, and the services that wait for this check still start.
  if (!std::ofstream(file_, std::ios::app)) LogWarning("Analytics events not kept on disk: cannot write " + file_.string());
  return true;
}

// Called with mutex_ held. With a limit of 100, a file of 60 bytes takes a line of 39 (60 + 39 + 1
// = 100), but a line of 40 moves it aside first, replacing an earlier ".1". A missing file sets ec
// and skips the move.
void FileAnalytics::Append(const std::string& line) {
  std::error_code ec;
  auto size = std::filesystem::file_size(file_, ec);
  if (!ec && size + line.size() + 1 > maxBytes_) {
    std::filesystem::path old = file_;
    old += ".1";
    std::filesystem::rename(file_, old, ec);
  }
  std::ofstream out(file_, std::ios::app | std::ios::binary);
  out << line << '\n';
}

void FileAnalytics::LogEvent(const std::string& name) {
  std::string line = nlohmann::json{{"time", UtcNow()}, {"event", name}}.dump();
  std::lock_guard lock(mutex_);
  // At 10000 the oldest 5000 go in one erase, so the shifting cost comes rarely instead of at each
  // event.
  if (events_.size() >= kMaxEventsInMemory) events_.erase(events_.begin(), events_.begin() + kMaxEventsInMemory / 2);
  events_.push_back(name);
  Append(line);
  if (collector_.empty() || !worker_) return;
  HttpRequest request;
  request.method = "POST";
  request.url = collector_;
  request.body = line;
  request.contentType = "application/json";
  request.limits = limits_;
  // The job owns a copy of the address and limits, so a later SetCollector does not alter posts
  // already queued.
  bool queued = worker_->Post([this, request = std::move(request)](const std::atomic<bool>& cancel) {
    HttpReply reply = HttpPerform(request, &cancel);
    std::lock_guard lock(mutex_);
    if (reply.Ok()) warnedPost_ = false;
    else if (!warnedPost_ && !cancel) {
      // Once until a post gets through again: a collector that is down does not flood the log.
      warnedPost_ = true;
      LogWarning("Analytics collector " + UrlForLog(request.url) + " not reached: " +
                 (reply.transferred ? "status " + std::to_string(reply.status) : reply.error));
    }
  });
  // Shares warnedPost_ with failed transfers, so either kind silences both until a post succeeds.
  if (!queued && !warnedPost_) {
    warnedPost_ = true;
    LogWarning("Analytics events dropped: the collector is behind");
  }
}

std::vector<std::string> FileAnalytics::Events() const {
  std::lock_guard lock(mutex_);
  return events_;
}

void FileAnalytics::Clear() {
  std::lock_guard lock(mutex_);
  events_.clear();
}

// The pointer is read under the lock but the wait happens outside it: a finishing job needs
// mutex_, and would otherwise be stuck until the grace ran out.
void FileAnalytics::Flush(std::chrono::milliseconds grace) {
  HttpWorker* worker;
  {
    std::lock_guard lock(mutex_);
    worker = worker_.get();
  }
  if (worker) worker->WaitIdle(grace);
}

}  // namespace engine
