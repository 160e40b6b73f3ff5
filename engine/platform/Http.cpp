/*
 * Performs blocking HTTP requests with libcurl and runs them in the background on request.
 * HttpPerform makes one request, with its own redirect rules, size limit and cancel flag, and
 * reports failure in the reply. HttpWorker runs queued jobs one at a time on a single thread, with
 * mutex_ guarding its queue and flags. HttpFormPoster joins the two: it encodes a form, queues it
 * and logs a failure.
 */
#include "engine/platform/Http.h"

#include <curl/curl.h>

#include <cctype>
#include <cstdio>
#include <mutex>

#include "engine/core/Log.h"
#include "engine/platform/CertificateStore.h"
#include "engine/platform/Platform.h"

namespace engine {
namespace {

// curl_global_init must be done before handles are used, and requests may start on several
// threads, so call_once makes the others wait for the first.
void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// What the two curl callbacks share with HttpPerform. body and cancel are borrowed and must
// outlive the transfer; cancel may be null.
struct Transfer {
  std::string* body;
  size_t limit;
  bool tooLarge = false;
  const std::atomic<bool>* cancel;
};

// With a limit of 4096 and 4000 bytes held, a chunk of 96 is kept and one of 97 stops the
// transfer. curl sees only a short write, so tooLarge records the real reason.
size_t Collect(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  size_t n = size * count;
  if (t->body->size() + n > t->limit) {
    t->tooLarge = true;
    return 0;  // stops the transfer
  }
  t->body->append(data, n);
  return n;
}

// A nonzero return makes curl give up with CURLE_ABORTED_BY_CALLBACK, which is how a cancel
// reaches a transfer already running.
int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* t = static_cast<Transfer*>(user);
  return t->cancel && t->cancel->load() ? 1 : 0;
}

// Scheme, host and port (the scheme's own when none is written), as curl reads the address.
std::string Origin(const std::string& url) {
  CURLU* parsed = curl_url();
  std::string origin;
  if (parsed && curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
    for (CURLUPart part : {CURLUPART_SCHEME, CURLUPART_HOST, CURLUPART_PORT}) {
      char* text = nullptr;
      // CURLU_DEFAULT_PORT fills in a port that was not written, so an http address without one
      // equals the same address with :80. If a part cannot be read the result is empty, which the
      // redirect check treats as no match.
      if (curl_url_get(parsed, part, &text, CURLU_DEFAULT_PORT) != CURLUE_OK) {
        origin.clear();
        break;
      }
      for (const char* c = text; *c; ++c) origin += static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
      origin += '|';
      curl_free(text);
    }
  }
  curl_url_cleanup(parsed);
  return origin;
}

bool IsRedirect(long status) { return status == 301 || status == 302 || status == 303 || status == 307 || status == 308; }

}  // namespace

// Leaves out what may hold secrets: the query, the fragment and any user name and password. An
// authority of user:pw@host is logged as host. Text without "://" is returned up to its first ? or
// #.
std::string UrlForLog(std::string_view url) {
  std::string_view cut = url.substr(0, url.find_first_of("?#"));
  size_t scheme = cut.find("://");
  if (scheme == std::string_view::npos) return std::string(cut);
  size_t hostStart = scheme + 3;
  size_t pathStart = cut.find('/', hostStart);
  std::string_view authority = cut.substr(hostStart, pathStart == std::string_view::npos ? std::string_view::npos : pathStart - hostStart);
  if (size_t at = authority.rfind('@'); at != std::string_view::npos) authority = authority.substr(at + 1);
  std::string out(cut.substr(0, hostStart));
  out += authority;
  if (pathStart != std::string_view::npos) out += cut.substr(pathStart);
  return out;
}

// Form encoding, not path encoding: a space becomes + and other bytes outside the plain set become
// %XX. "a b&c" gives a+b%26c, as & is 0x26.
std::string UrlEncodeForm(const std::vector<std::pair<std::string, std::string>>& fields) {
  auto encode = [](const std::string& text, std::string& out) {
    static const char* hex = "0123456789ABCDEF";
    // Read as unsigned, since a negative char would break both isalnum and the index into hex.
    for (unsigned char c : text) {
      if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '*') out += static_cast<char>(c);
      else if (c == ' ') out += '+';
      else {
        out += '%';
        out += hex[c >> 4];
        out += hex[c & 15];
      }
    }
  };
  std::string out;
  for (const auto& [name, value] : fields) {
    if (!out.empty()) out += '&';
    encode(name, out);
    out += '=';
    encode(value, out);
  }
  return out;
}

// Blocks until done. Any final status, a 404 included, counts as transferred; error is filled in
// when no usable reply came.
HttpReply HttpPerform(const HttpRequest& request, const std::atomic<bool>* cancel) {
  HttpReply reply;
  if (!IsWebUrl(request.url)) {
    reply.error = "not an http or https address";
    return reply;
  }
  GlobalInit();
  CURL* curl = curl_easy_init();
  if (!curl) {
    reply.error = "no HTTP client";
    return reply;
  }
  Transfer transfer{&reply.body, request.limits.maxReplyBytes, false, cancel};
  char errorText[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  // Redirects are followed here, not by curl, and only within the address's own scheme, host and
  // port: a configured server can move a document, never send the game to another machine.
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  // Keeps curl from using signals for timeouts, which is not sound with several threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, request.limits.connectTimeoutMs);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, request.limits.totalTimeoutMs);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, Progress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
  // curl calls Progress only when this is switched off.
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
  curl_easy_setopt(curl, CURLOPT_USERAGENT, "ricochet-rink");
  ApplyCertificateStore(curl, RunCertificateStore());
  curl_slist* headers = nullptr;
  if (request.method == "POST") {
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(request.body.size()));
    // curl keeps the pointer and does not copy, so request.body must stay unchanged through every
    // resend below.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.c_str());
    if (!request.contentType.empty()) {
      headers = curl_slist_append(headers, ("Content-Type: " + request.contentType).c_str());
      curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    }
  }
  const std::string origin = Origin(request.url);
  CURLcode code = curl_easy_perform(curl);
  // Each pass looks at one finished response and either stops or sends the next request. redirects
  // counts those already followed, so at most four requests go out. The time limits start afresh
  // for each of them.
  for (int redirects = 0; code == CURLE_OK; ++redirects) {
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply.status);
    char* location = nullptr;
    curl_easy_getinfo(curl, CURLINFO_REDIRECT_URL, &location);
    if (!IsRedirect(reply.status) || !location) break;
    // A form is sent again only where the server asked for the same request (307, 308).
    const bool post = request.method == "POST";
    // Copied because the text belongs to the handle and does not survive the next transfer.
    const std::string target = location;
    if (post && reply.status != 307 && reply.status != 308) {
      reply.error = "redirect of a post not followed";
    } else if (Origin(target) != origin || origin.empty()) {
      reply.error = "redirect to another address not followed: " + UrlForLog(target);
    } else if (redirects == 3) {
      reply.error = "more than 3 redirects";
    } else {
      // Drops the redirect's own body, so it neither precedes the final one nor uses up its size
      // limit.
      reply.body.clear();
      curl_easy_setopt(curl, CURLOPT_URL, target.c_str());
      code = curl_easy_perform(curl);
      continue;
    }
    reply.body.clear();
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return reply;
  }
  if (code == CURLE_OK) {
    reply.transferred = true;
  } else {
    // A partly received body is not handed out. tooLarge is tested first because curl's own code
    // would say only that writing failed.
    reply.body.clear();
    if (transfer.tooLarge) reply.error = "reply larger than " + std::to_string(request.limits.maxReplyBytes) + " bytes";
    else if (code == CURLE_ABORTED_BY_CALLBACK) reply.error = "cancelled";
    else reply.error = errorText[0] ? errorText : curl_easy_strerror(code);
  }
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
  return reply;
}

HttpWorker::HttpWorker(size_t maxQueued) : maxQueued_(maxQueued) {}

HttpWorker::~HttpWorker() { Stop(); }

// The thread starts with the first accepted job. The limit counts waiting jobs, not the one
// running; false means the queue is full or the worker is stopping.
bool HttpWorker::Post(Job job) {
  std::lock_guard lock(mutex_);
  if (stopping_ || jobs_.size() >= maxQueued_) return false;
  jobs_.push_back(std::move(job));
  if (!thread_.joinable()) thread_ = std::thread([this] { Loop(); });
  wake_.notify_one();
  return true;
}

void HttpWorker::Loop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
    if (jobs_.empty()) return;  // stopping, nothing left
    Job job = std::move(jobs_.front());
    jobs_.pop_front();
    // Set under the same lock that took the job out, so WaitIdle cannot see an empty queue and
    // miss the job in hand.
    running_ = true;
    // Released while the job runs, so Post and Stop are not held up by a slow transfer.
    lock.unlock();
    try {
      job(cancel_);
    } catch (const std::exception& e) {
      // Off the main thread: logged, never thrown further.
      Logger::Write(LogLevel::Warning, std::string("background request failed: ") + e.what());
    } catch (...) {
      Logger::Write(LogLevel::Warning, "background request failed");
    }
    lock.lock();
    running_ = false;
    if (jobs_.empty()) idle_.notify_all();
  }
}

// True once nothing is queued or running, at once if that is already so; false when the timeout
// comes first.
bool HttpWorker::WaitIdle(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  return idle_.wait_for(lock, timeout, [this] { return jobs_.empty() && !running_; });
}

// New jobs are still accepted during the grace, because stopping_ is set only after it. Then
// waiting jobs are dropped and the running one is told to cancel. If no thread is joinable, never
// started or already joined, only the flag is set, so calling this again before destruction does
// no harm.
void HttpWorker::Stop(std::chrono::milliseconds grace) {
  {
    std::unique_lock lock(mutex_);
    if (!thread_.joinable()) {
      stopping_ = true;
      return;
    }
    if (grace.count() > 0) idle_.wait_for(lock, grace, [this] { return jobs_.empty() && !running_; });
    stopping_ = true;
    jobs_.clear();
    cancel_ = true;
    wake_.notify_all();
  }
  // Joined outside the lock, since Loop needs mutex_ to finish.
  thread_.join();
}

HttpFormPoster::HttpFormPoster(HttpLimits limits) : limits_(limits), worker_(32) {}

// Returns without waiting for the server. The fields are encoded here, so the caller's data is not
// needed afterwards.
void HttpFormPoster::PostForm(const std::string& url, const std::vector<std::pair<std::string, std::string>>& fields) {
  HttpRequest request;
  request.method = "POST";
  request.url = url;
  request.body = UrlEncodeForm(fields);
  request.contentType = "application/x-www-form-urlencoded";
  request.limits = limits_;
  bool queued = worker_.Post([request = std::move(request)](const std::atomic<bool>& cancel) {
    HttpReply reply = HttpPerform(request, &cancel);
    if (!reply.Ok())
      Logger::Write(LogLevel::Warning, "Form post to " + UrlForLog(request.url) + " failed: " +
                                           (reply.transferred ? "status " + std::to_string(reply.status) : reply.error));
  });
  // Uses url, because request has been moved into the job.
  if (!queued) Logger::Write(LogLevel::Warning, "Form post to " + UrlForLog(url) + " dropped: too many waiting");
}

}  // namespace engine
