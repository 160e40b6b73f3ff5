#pragma once
// Plain HTTP for the platform services (remote configuration, reports, analytics), on libcurl.
// Only http and https are ever requested; a redirect is followed only to the same scheme, host
// and port (a post only on 307 or 308), at most three times. Every request has time-outs and a
// bound on the reply it keeps.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace engine {

struct HttpLimits {
  long connectTimeoutMs = 5000;
  long totalTimeoutMs = 10000;
  size_t maxReplyBytes = 256 * 1024;  // a longer reply is cut off and counts as failed
};

struct HttpRequest {
  std::string method = "GET";  // or "POST"
  std::string url;
  std::string body;
  std::string contentType;
  HttpLimits limits;
};

struct HttpReply {
  bool transferred = false;  // a whole reply arrived (any status)
  long status = 0;
  std::string body;
  std::string error;  // why nothing usable came, for the log
  bool Ok() const { return transferred && status >= 200 && status < 300; }
};

// Blocks until the reply, a time-out or `cancel` turning true.
HttpReply HttpPerform(const HttpRequest& request, const std::atomic<bool>* cancel = nullptr);

// The address as a log may show it: no user name, password, query or fragment.
std::string UrlForLog(std::string_view url);

// application/x-www-form-urlencoded, pairs in the given order.
std::string UrlEncodeForm(const std::vector<std::pair<std::string, std::string>>& fields);

// One background thread running jobs in order. A job gets the flag that turns true when the
// worker stops, to hand to HttpPerform.
class HttpWorker {
 public:
  using Job = std::function<void(const std::atomic<bool>& cancel)>;
  explicit HttpWorker(size_t maxQueued = 64);
  ~HttpWorker();
  // False when the queue is full or the worker stopping: the job is dropped.
  bool Post(Job job);
  // Lets queued jobs finish for up to `grace`, then cancels what is left and joins.
  void Stop(std::chrono::milliseconds grace = std::chrono::milliseconds(0));
  // Waits until nothing is queued or running (tests).
  bool WaitIdle(std::chrono::milliseconds timeout);

 private:
  void Loop();

  std::mutex mutex_;
  std::condition_variable wake_, idle_;
  std::deque<Job> jobs_;
  size_t maxQueued_;
  bool stopping_ = false;
  bool running_ = false;
  std::atomic<bool> cancel_{false};
  std::thread thread_;
};

// Posts URL-encoded forms in the background; the reply is not used. A failed post is logged as a
// warning and never retried.
class FormPoster {
 public:
  virtual ~FormPoster() = default;
  virtual void PostForm(const std::string& url, const std::vector<std::pair<std::string, std::string>>& fields) = 0;
};

class HttpFormPoster : public FormPoster {
 public:
  explicit HttpFormPoster(HttpLimits limits = {.connectTimeoutMs = 5000, .totalTimeoutMs = 10000, .maxReplyBytes = 16 * 1024});
  void PostForm(const std::string& url, const std::vector<std::pair<std::string, std::string>>& fields) override;
  HttpWorker& Worker() { return worker_; }

 private:
  HttpLimits limits_;
  HttpWorker worker_;
};

}  // namespace engine
