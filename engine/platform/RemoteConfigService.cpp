/*
 * Keeps two JSON documents under one mutex: the one last fetched and the one being read. Fetch
 * queues a job on the worker thread, which asks the derived class for a document, stores it as
 * fetched and then runs the caller's completion. Readers see nothing of it until Activate moves it
 * over the active document, whose values the typed getters convert on demand. The HTTP variant
 * checks each reply with ParseRemoteDocument, falls back to the file kept at an earlier
 * activation, and rewrites that file when new values are activated.
 */
#include "engine/platform/RemoteConfigService.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <limits>
#include <locale>
#include <sstream>

#include "engine/core/Log.h"

namespace engine {
namespace {

constexpr size_t kMaxKeys = 1000;
constexpr size_t kMaxKeyLength = 256;

// The number has to use up the whole text: "42" gives 42, while "42x" stops at the x and "4.5" at
// the point, so both are refused. A value past 64 bits comes back as an out-of-range error.
bool FullInteger(const std::string& text, int64_t& out) {
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
  return error == std::errc{} && end == text.data() + text.size() && !text.empty();
}

// Not from_chars: Android's C++ library has it for integers only. The classic locale keeps the
// decimal point a point whatever the player's locale.
bool FullNumber(const std::string& text, double& out) {
  if (text.empty() || text.front() == '+' || std::isspace(static_cast<unsigned char>(text.front()))) return false;
  std::istringstream in(text);
  in.imbue(std::locale::classic());
  in >> std::noskipws >> out;
  // fail() is asked before peek(), because peeking a stream already at its end sets the fail bit
  // itself. Leftover characters, as in "1.5x", refuse the text.
  return !in.fail() && in.peek() == std::char_traits<char>::eof();
}

std::string Lower(std::string text) {
  // tolower is undefined for negative values, which a plain char can hold for non-ASCII bytes;
  // hence the cast.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

std::optional<nlohmann::json> ParseRemoteDocument(const std::string& text, std::string& error) {
  // The last argument turns exceptions off, so malformed text comes back as a discarded value.
  nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
  if (document.is_discarded()) {
    error = "not a JSON document";
    return std::nullopt;
  }
  if (!document.is_object()) {
    error = "not a JSON object of keys and values";
    return std::nullopt;
  }
  // Counted before filtering, so entries refused below count too: 1000 keys pass, 1001 fail the
  // whole document.
  if (document.size() > kMaxKeys) {
    error = "more than " + std::to_string(kMaxKeys) + " keys";
    return std::nullopt;
  }
  nlohmann::json values = nlohmann::json::object();
  for (auto& [key, value] : document.items()) {
    if (key.empty() || key.size() > kMaxKeyLength) {
      Logger::Write(LogLevel::Warning, "Remote configuration: a key of " + std::to_string(key.size()) + " characters is refused");
      continue;
    }
    if (!value.is_string() && !value.is_number() && !value.is_boolean()) {
      Logger::Write(LogLevel::Warning, "Remote configuration: " + key + " is not a text, number or boolean; refused");
      continue;
    }
    values[key] = value;
  }
  return values;
}

JsonRemoteConfig::JsonRemoteConfig() : worker_(std::make_unique<HttpWorker>(4)) {}

JsonRemoteConfig::~JsonRemoteConfig() { StopWorker(); }

// Gives no grace: a running fetch is told to cancel, and the call returns once the thread has
// joined.
void JsonRemoteConfig::StopWorker() {
  if (worker_) worker_->Stop();
}

std::shared_future<void> JsonRemoteConfig::Fetch(std::chrono::seconds, std::function<void()> done) {
  // Every fetch goes to the source: nothing here caches fetched values between fetches.
  auto promise = std::make_shared<std::promise<void>>();
  std::shared_future<void> future = promise->get_future().share();
  {
    std::lock_guard lock(mutex_);
    status_ = FetchStatus::Pending;
  }
  // The promise sits behind a shared pointer because a std::function needs copyable captures, and
  // because the refusal path below must still be able to settle it.
  bool queued = worker_->Post([this, promise, done = std::move(done)](const std::atomic<bool>& cancel) {
    std::optional<nlohmann::json> document;
    try {
      document = FetchDocument(cancel);
    } catch (const std::exception& e) {
      Logger::Write(LogLevel::Warning, std::string("Remote configuration: ") + e.what());
    }
    {
      std::lock_guard lock(mutex_);
      // A failed fetch also replaces a fetched document that was not yet activated, so Activate
      // then returns false. The active values stay as they were.
      fetched_ = std::move(document);
      status_ = fetched_ ? FetchStatus::Success : FetchStatus::Failure;
    }
    try {
      // Runs with mutex_ released, so the completion may itself call Activate or the getters,
      // which lock it. A standard exception is logged here so that the future still becomes ready.
      if (done) done();
    } catch (const std::exception& e) {
      Logger::Write(LogLevel::Warning, std::string("Remote configuration completion failed: ") + e.what());
    }
    promise->set_value();
  });
  // The job was dropped, so `done` is not called. Without set_value the promise would die
  // unsettled and the future would report a broken promise.
  if (!queued) {
    std::lock_guard lock(mutex_);
    status_ = FetchStatus::Failure;
    promise->set_value();
  }
  return future;
}

FetchStatus JsonRemoteConfig::LastFetchStatus() const {
  std::lock_guard lock(mutex_);
  return status_;
}

bool JsonRemoteConfig::Activate() {
  nlohmann::json document;
  {
    std::lock_guard lock(mutex_);
    if (!fetched_) return false;
    active_ = std::move(*fetched_);
    // A moved-from optional still counts as holding a value; without the reset a second Activate
    // would install an emptied document.
    fetched_.reset();
    document = active_;
  }
  // Works on a copy with the lock released, so writing a file here holds up neither readers nor
  // the worker. It runs on the thread that called Activate.
  OnActivated(document);
  return true;
}

std::vector<std::string> JsonRemoteConfig::Keys() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> keys;
  for (auto& [key, value] : active_.items()) keys.push_back(key);
  return keys;
}

std::optional<std::string> JsonRemoteConfig::GetString(const std::string& key) const {
  std::lock_guard lock(mutex_);
  // Before the first activation active_ is an empty object, so every key reads as unknown.
  auto it = active_.find(key);
  if (it == active_.end()) return std::nullopt;
  if (it->is_string()) return it->get<std::string>();
  if (it->is_boolean()) return it->get<bool>() ? "true" : "false";
  return it->dump();
}

std::optional<int64_t> JsonRemoteConfig::GetLong(const std::string& key) const {
  std::lock_guard lock(mutex_);
  auto it = active_.find(key);
  if (it == active_.end()) return std::nullopt;
  if (it->is_number_integer()) {
    // The parser stores non-negative integers as unsigned; one above 9223372036854775807 would
    // turn negative in the conversion below.
    if (it->is_number_unsigned() && it->get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
      return std::nullopt;
    return it->get<int64_t>();
  }
  double d = 0;
  if (it->is_number_float()) d = it->get<double>();
  else if (it->is_string()) {
    int64_t whole = 0;
    // Tried before the double, which cannot hold every integer above 2^53. "42.0" fails here but
    // reads as 42 through FullNumber; "42.5" gets that far too and is then refused as a fraction.
    if (FullInteger(it->get<std::string>(), whole)) return whole;
    if (!FullNumber(it->get<std::string>(), d)) return std::nullopt;
  } else {
    return std::nullopt;
  }
  // A whole number written with a point reads; a fraction or something past 64 bits does not.
  if (!std::isfinite(d) || d != std::floor(d) || std::fabs(d) >= 9.2e18) return std::nullopt;
  // The 9.2e18 bound lies just under 2^63, about 9.223e18, so this cast cannot overflow.
  return static_cast<int64_t>(d);
}

std::optional<double> JsonRemoteConfig::GetDouble(const std::string& key) const {
  std::lock_guard lock(mutex_);
  auto it = active_.find(key);
  if (it == active_.end()) return std::nullopt;
  double d = 0;
  if (it->is_number()) d = it->get<double>();
  else if (!it->is_string() || !FullNumber(it->get<std::string>(), d)) return std::nullopt;
  if (!std::isfinite(d)) return std::nullopt;
  return d;
}

std::optional<bool> JsonRemoteConfig::GetBool(const std::string& key) const {
  std::lock_guard lock(mutex_);
  auto it = active_.find(key);
  if (it == active_.end()) return std::nullopt;
  if (it->is_boolean()) return it->get<bool>();
  // Of the numbers, only the integers 0 and 1 read as booleans: 2 gives none, and so does 1.0,
  // which is stored as a float.
  if (it->is_number_integer()) {
    int64_t v = it->get<int64_t>();
    if (v == 0 || v == 1) return v == 1;
    return std::nullopt;
  }
  if (it->is_string()) {
    std::string text = Lower(it->get<std::string>());
    if (text == "true" || text == "1") return true;
    if (text == "false" || text == "0") return false;
  }
  return std::nullopt;
}

HttpRemoteConfig::HttpRemoteConfig(std::string url, std::filesystem::path lastKnownFile, HttpLimits limits)
    : url_(std::move(url)), lastKnownFile_(std::move(lastKnownFile)), limits_(limits) {}

// A running FetchDocument reads the address, limits and file path, so the worker has to end before
// those members are destroyed.
HttpRemoteConfig::~HttpRemoteConfig() { StopWorker(); }

std::optional<nlohmann::json> HttpRemoteConfig::FetchDocument(const std::atomic<bool>& cancel) {
  if (url_.empty()) return std::nullopt;  // no remote configuration set up
  HttpRequest request;
  request.url = url_;
  request.limits = limits_;
  HttpReply reply = HttpPerform(request, &cancel);
  std::string error;
  std::optional<nlohmann::json> document;
  if (!reply.transferred) error = reply.error;
  else if (!reply.Ok()) error = "status " + std::to_string(reply.status);
  else document = ParseRemoteDocument(reply.body, error);
  if (document) return document;
  // A cancelled fetch means the worker is stopping, so neither the file nor the log is touched.
  if (cancel) return std::nullopt;
  std::string where = "Remote configuration from " + UrlForLog(url_) + ": " + error;
  if (!lastKnownFile_.empty() && std::filesystem::exists(lastKnownFile_)) {
    std::ifstream in(lastKnownFile_, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string fileError;
    // Returning the kept document makes the fetch count as a success; callers can tell the
    // difference only from the log.
    if (auto known = ParseRemoteDocument(text.str(), fileError)) {
      Logger::Write(LogLevel::Warning, where + "; the last known values are used");
      return known;
    }
    Logger::Write(LogLevel::Warning, where + "; the last known values are unreadable (" + fileError + ")");
    return std::nullopt;
  }
  Logger::Write(LogLevel::Warning, where);
  return std::nullopt;
}

void HttpRemoteConfig::OnActivated(const nlohmann::json& document) {
  if (lastKnownFile_.empty()) return;
  // Written beside and renamed over, so a crash mid-write leaves the previous document whole.
  std::filesystem::path temporary = lastKnownFile_;
  temporary += ".tmp";
  {
    // The inner block closes the stream, and so flushes it, before the rename below.
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << document.dump(1);
    if (!out) {
      Logger::Write(LogLevel::Warning, "Remote configuration: could not keep the values in " + lastKnownFile_.string());
      return;
    }
  }
  std::error_code ec;
  std::filesystem::rename(temporary, lastKnownFile_, ec);
  if (ec) Logger::Write(LogLevel::Warning, "Remote configuration: could not keep the values: " + ec.message());
}

MemoryRemoteConfig::~MemoryRemoteConfig() { StopWorker(); }

}  // namespace engine
