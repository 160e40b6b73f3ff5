// ricochet-rink-services: a small collector for the game's outside services, to run beside it.
// It serves a remote configuration document, stores the error reports whose HASH checks out, and
// appends analytics events to a file rotated by size.
//
// It is meant to face a network it does not trust: every body is bounded while it is read, each
// connection has a thread of its own (so an idle or slow client delays nobody else) and times out
// within seconds, a report never replaces a file already on disk, and a write that fails leaves
// nothing behind and is answered 507.
#include <fcntl.h>
#include <sys/socket.h>
#include <httplib.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "engine/platform/Digest.h"

namespace {

namespace fs = std::filesystem;

constexpr size_t kMaxBody = 64 * 1024;
// Past the bound a body is still read and dropped for a while, so a client that sent a little too
// much reads its 413; beyond this the connection is cut.
constexpr size_t kMaxDrained = 1024 * 1024;
constexpr int kMaxReports = 10000;
constexpr int kOldAnalyticsFiles = 5;
constexpr size_t kMaxConnections = 512;
constexpr time_t kTimeoutSeconds = 3;
// CheckReport compares names by position and reads values by index (0, 3, 5 and 6), so a change of
// order here must be made there too.
const char* const kReportFields[] = {"TIMESTAMP", "MESSAGE", "STACK", "GAME", "VERSION", "PLATFORM", "HASH"};

struct Options {
  std::string host = "127.0.0.1";
  long port = 8765;
  fs::path config;
  fs::path reports = "reports";
  long analyticsBytes = 16 * 1024 * 1024;
};

void Usage(FILE* to) {
  std::fprintf(to,
               "usage: ricochet-rink-services [--host ADDRESS] [--port N] [--config FILE] [--reports DIR]\n"
               "                              [--analytics-bytes N]\n"
               "  GET  /config      the remote configuration document FILE (read at each request;\n"
               "                    #SERVICES# in it stands for this server's address)\n"
               "  POST /report...   an error report form; stored in DIR/reports when its HASH checks out\n"
               "  POST /analytics   analytics events, one JSON line each, appended to DIR/analytics.jsonl;\n"
               "                    past N bytes (default 16 MiB) it moves to analytics.jsonl.1, and so on\n"
               "                    up to .5\n"
               "  --port 0 takes any free port; the address is printed on the first line.\n"
               "Answers: 400 a refused body, 413 a body past 64 KiB, 507 a write that failed.\n"
               "Exit codes: 0 stopped, 1 cannot use DIR or the port, 2 a bad argument.\n");
}

bool ParseCount(const std::string& text, long low, long high, long& out) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc{} && end == text.data() + text.size() && out >= low && out <= high;
}

// False (with one line naming the argument) when an argument is wrong.
bool Parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      Usage(stdout);
      if (std::fflush(stdout) == 0 && !std::ferror(stdout)) std::exit(0);
      std::fprintf(stderr, "ricochet-rink-services: cannot write the output: %s\n", std::strerror(errno));
      std::exit(1);
    }
    std::string v;
    if (size_t eq = a.find('='); a.rfind("--", 0) == 0 && eq != std::string::npos) {
      v = a.substr(eq + 1);
      a.resize(eq);
    } else if (i + 1 < argc) {
      v = argv[++i];
    } else {
      std::fprintf(stderr, "ricochet-rink-services: %s needs a value\n", a.c_str());
      return false;
    }
    auto bad = [&](const char* why) {
      std::fprintf(stderr, "ricochet-rink-services: %s %s: %s\n", a.c_str(), v.c_str(), why);
      return false;
    };
    if (a == "--host") o.host = v;
    else if (a == "--port") {
      if (!ParseCount(v, 0, 65535, o.port)) return bad("not a port from 0 to 65535");
    } else if (a == "--config") {
      if (v.empty()) return bad("no file named");
      o.config = v;
    } else if (a == "--reports") {
      if (v.empty()) return bad("no folder named");
      o.reports = v;
    } else if (a == "--analytics-bytes") {
      if (!ParseCount(v, 1024, 1L << 40, o.analyticsBytes)) return bad("not a number of bytes from 1024");
    } else {
      std::fprintf(stderr, "ricochet-rink-services: unknown argument: %s (see --help)\n", a.c_str());
      return false;
    }
  }
  return true;
}

// A thread for each connection, up to a bound: a client that holds its connection open without
// sending ties up only its own thread, and only until its time-out.
class ConnectionThreads : public httplib::TaskQueue {
 public:
  explicit ConnectionThreads(size_t limit) : limit_(limit) {}
  void enqueue(std::function<void()> fn) override {
    std::unique_lock lock(mutex_);
    // At the bound the next connection waits in the listen queue until one ends.
    changed_.wait(lock, [this] { return running_ < limit_; });
    ++running_;
    std::thread([this, fn = std::move(fn)] {
      fn();
      std::lock_guard done(mutex_);
      --running_;
      changed_.notify_all();
    }).detach();
  }
  void shutdown() override {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return running_ == 0; });
  }

 private:
  size_t limit_;
  size_t running_ = 0;
  std::mutex mutex_;
  std::condition_variable changed_;
};

// The body read through `reader`, or false once it passes kMaxBody. A declared length past the
// bound is not read at all (the reader fails at once).
bool ReadBounded(const httplib::ContentReader& reader, std::string& body) {
  size_t seen = 0;
  const bool whole = reader([&](const char* data, size_t length) {
    seen += length;
    if (seen <= kMaxBody) body.append(data, length);
    return seen <= kMaxBody + kMaxDrained;
  });
  return whole && seen <= kMaxBody;
}

bool ValidUtf8(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    size_t length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (length == 0 || i + length > text.size()) return false;
    uint32_t code = length == 1 ? c : c & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      code = code << 6 | (next & 0x3F);
    }
    // Overlong forms, surrogates and values past the last code point are not UTF-8.
    static constexpr uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kLeast[length] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return false;
    i += length;
  }
  return true;
}

int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Undoes form encoding: "a%3Ab+c" becomes "a:b c". A percent sign without two hex digits after it
// is kept as it stands.
std::string Decode(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '+') out += ' ';
    else if (text[i] == '%' && i + 2 < text.size() && Hex(text[i + 1]) >= 0 && Hex(text[i + 2]) >= 0) {
      out += static_cast<char>(Hex(text[i + 1]) * 16 + Hex(text[i + 2]));
      i += 2;
    } else out += text[i];
  }
  return out;
}

// name=value pairs in the order they came.
std::vector<std::pair<std::string, std::string>> ParseForm(const std::string& body) {
  std::vector<std::pair<std::string, std::string>> fields;
  std::stringstream in(body);
  std::string pair;
  // The body is split before anything is decoded, so an encoded & or = stays inside its value.
  // Only the first = divides a pair, and a pair without one gets an empty value.
  while (std::getline(in, pair, '&')) {
    size_t eq = pair.find('=');
    if (eq == std::string::npos) fields.emplace_back(Decode(pair), "");
    else fields.emplace_back(Decode(pair.substr(0, eq)), Decode(pair.substr(eq + 1)));
  }
  return fields;
}

// Why a report is refused, or empty when it is sound.
std::string CheckReport(const std::vector<std::pair<std::string, std::string>>& form) {
  if (form.size() != std::size(kReportFields)) return "expected the fields TIMESTAMP, MESSAGE, STACK, GAME, VERSION, PLATFORM, HASH";
  for (size_t i = 0; i < form.size(); ++i) {
    if (form[i].first != kReportFields[i]) return std::string("field ") + std::to_string(i + 1) + " is not " + kReportFields[i];
    if (!ValidUtf8(form[i].second)) return std::string(kReportFields[i]) + " is not UTF-8";
  }
  const std::string& timestamp = form[0].second;
  if (timestamp.empty() || timestamp.find_first_not_of("0123456789") != std::string::npos) return "TIMESTAMP is not a number";
  const std::string expected = engine::Md5HexUpper(form[3].second + ":" + form[5].second + ":" + timestamp);
  if (form[6].second != expected) return "HASH does not match GAME:PLATFORM:TIMESTAMP";
  return {};
}

std::string ReadFile(const fs::path& file, bool& ok) {
  std::ifstream in(file, std::ios::binary);
  ok = static_cast<bool>(in);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
  // The search goes on after the inserted text, so a replacement that contains the searched text
  // cannot loop forever. An empty search text would never end.
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) text.replace(at, from.size(), to);
  return text;
}

// Writes all of `text` at the descriptor's position; false on any failure (a full disk).
bool WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    text.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// The reports folder: files report-N.json, N going on from the highest on disk.
class ReportFolder {
 public:
  explicit ReportFolder(fs::path folder) : folder_(std::move(folder)) {
    for (auto& entry : fs::directory_iterator(folder_)) {
      const std::string name = entry.path().filename().string();
      if (name.rfind(".incoming-", 0) == 0) {
        std::error_code ec;
        fs::remove(entry.path(), ec);  // left by a run that stopped mid-write
        continue;
      }
      long n = 0;
      if (name.rfind("report-", 0) == 0 && name.size() > 12 && name.ends_with(".json") &&
          ParseCount(name.substr(7, name.size() - 12), 1, 1L << 40, n)) {
        ++count_;
        last_ = std::max(last_, n);
      }
    }
  }
  bool Full() const {
    std::lock_guard lock(mutex_);
    return count_ >= kMaxReports;
  }
  // The file written, or empty when the write failed (nothing is left of it).
  fs::path Store(const std::string& text) {
    // Written whole under a private name first, so a failed write never shows as a report.
    const fs::path incoming = folder_ / (".incoming-" + std::to_string(++incoming_));
    int fd = ::open(incoming.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    bool written = fd >= 0 && WriteAll(fd, text) && ::fsync(fd) == 0;
    if (fd >= 0 && ::close(fd) != 0) written = false;
    fs::path file;
    std::lock_guard lock(mutex_);
    // Linked, not renamed, under its number: a name already taken is never replaced.
    for (int tries = 0; written && tries < 100 && file.empty(); ++tries) {
      fs::path name = folder_ / ("report-" + std::to_string(last_ + 1) + ".json");
      if (::link(incoming.c_str(), name.c_str()) == 0) file = name;
      else if (errno != EEXIST) break;
      ++last_;
    }
    ::unlink(incoming.c_str());
    if (!file.empty()) ++count_;
    return file;
  }

 private:
  fs::path folder_;
  mutable std::mutex mutex_;
  std::atomic<long> incoming_{0};
  long last_ = 0;  // the highest number on disk
  int count_ = 0;
};

// analytics.jsonl and its older files .1 (newest) to .5 (oldest).
class AnalyticsFile {
 public:
  AnalyticsFile(fs::path file, size_t maxBytes) : file_(std::move(file)), maxBytes_(maxBytes) {}
  // False when the lines could not be written whole; the file is then as it was.
  bool Append(const std::string& lines) {
    std::lock_guard lock(mutex_);
    std::error_code ec;
    uintmax_t size = fs::file_size(file_, ec);
    if (ec) size = 0;
    if (size > 0 && size + lines.size() > maxBytes_) {
      Rotate();
      size = 0;
    }
    int fd = ::open(file_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool written = WriteAll(fd, lines);
    if (!written && ::ftruncate(fd, static_cast<off_t>(size)) != 0) {
      // Nothing more can be done; the next rotation starts the file again.
    }
    ::close(fd);
    if (!written && size == 0) ::unlink(file_.c_str());
    return written;
  }

 private:
  fs::path Old(int n) const { return fs::path(file_.string() + "." + std::to_string(n)); }
  void Rotate() {
    std::error_code ec;
    fs::remove(Old(kOldAnalyticsFiles), ec);
    for (int n = kOldAnalyticsFiles - 1; n >= 1; --n) fs::rename(Old(n), Old(n + 1), ec);
    fs::rename(file_, Old(1), ec);
  }

  fs::path file_;
  size_t maxBytes_;
  std::mutex mutex_;
};

void Refuse(httplib::Response& res, int status, const std::string& why) {
  res.status = status;
  res.set_content(why + "\n", "text/plain");
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!Parse(argc, argv, options)) return 2;
  // A file-size limit is a full disk here: the write fails and is answered, the server goes on.
  std::signal(SIGXFSZ, SIG_IGN);
  std::signal(SIGPIPE, SIG_IGN);
  std::error_code ec;
  fs::create_directories(options.reports / "reports", ec);
  if (ec) {
    std::fprintf(stderr, "ricochet-rink-services: cannot use %s: %s\n", options.reports.string().c_str(), ec.message().c_str());
    return 1;
  }
  ReportFolder reports(options.reports / "reports");
  AnalyticsFile analytics(options.reports / "analytics.jsonl", static_cast<size_t>(options.analyticsBytes));
  std::mutex logMutex;
  auto log = [&](const std::string& line) {
    std::lock_guard lock(logMutex);
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
  };
  std::string address;

  httplib::Server server;
  server.new_task_queue = [] { return new ConnectionThreads(kMaxConnections); };
  server.set_payload_max_length(kMaxBody);
  server.set_read_timeout(kTimeoutSeconds, 0);
  server.set_write_timeout(kTimeoutSeconds, 0);
  server.set_keep_alive_timeout(kTimeoutSeconds);
  // One request a connection: a refused body is never read on as the next request.
  server.set_keep_alive_max_count(1);

  server.Get("/config", [&](const httplib::Request&, httplib::Response& res) {
    bool ok = false;
    std::string text = options.config.empty() ? std::string{} : ReadFile(options.config, ok);
    if (!ok) return Refuse(res, 404, "no configuration document");
    res.set_content(ReplaceAll(text, "#SERVICES#", address), "application/json");
  });

  server.Post(R"(/report(/.*)?)", [&](const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& reader) {
    std::string body;
    if (!ReadBounded(reader, body)) return Refuse(res, 413, "a report is at most 64 KiB");
    auto form = ParseForm(body);
    std::string refused = CheckReport(form);
    if (refused.empty() && !ValidUtf8(req.path)) refused = "the address is not UTF-8";
    if (refused.empty() && reports.Full()) refused = "the report folder is full";
    if (!refused.empty()) {
      log("report refused: " + refused);
      return Refuse(res, 400, refused);
    }
    nlohmann::json report = nlohmann::json::object();
    for (auto& [name, value] : form) report[name] = value;
    report["PATH"] = req.path;
    // Named by count, never by anything the sender chose.
    fs::path file = reports.Store(report.dump(1) + "\n");
    if (file.empty()) {
      log("report not stored: the write failed");
      return Refuse(res, 507, "the report could not be written");
    }
    log("report stored: " + file.string());
    res.set_content("stored\n", "text/plain");
  });

  server.Post("/analytics", [&](const httplib::Request&, httplib::Response& res, const httplib::ContentReader& reader) {
    std::string body;
    if (!ReadBounded(reader, body)) return Refuse(res, 413, "events are at most 64 KiB a post");
    std::stringstream in(body);
    std::string line, kept;
    while (std::getline(in, line)) {
      // The parser refuses text that is not UTF-8, so every line kept is.
      auto event = nlohmann::json::parse(line, nullptr, false);
      if (event.is_object() && event.contains("event") && event["event"].is_string()) kept += event.dump() + "\n";
    }
    if (kept.empty()) return Refuse(res, 400, "no events");
    if (!analytics.Append(kept)) {
      log("analytics not stored: the write failed");
      return Refuse(res, 507, "the events could not be written");
    }
    res.set_content("ok\n", "text/plain");
  });

  int listening = -1;
  server.set_socket_options([&listening](socket_t sock) {
    httplib::default_socket_options(sock);
    listening = sock;
  });
  int port = static_cast<int>(options.port);
  if (port == 0) port = server.bind_to_any_port(options.host);
  else if (!server.bind_to_port(options.host, port)) port = -1;
  // The library listens with a queue of 5: a burst of connections would wait a second each for
  // their handshake to be taken again. Listening again only lengthens the queue.
  if (port > 0 && listening >= 0) ::listen(listening, SOMAXCONN);
  if (port <= 0) {
    std::fprintf(stderr, "ricochet-rink-services: cannot listen on %s:%ld\n", options.host.c_str(), options.port);
    return 1;
  }
  address = "http://" + options.host + ":" + std::to_string(port);
  log("listening on " + address);
  return server.listen_after_bind() ? 0 : 1;
}
