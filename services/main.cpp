// ricochet-rink-services: a small collector for the game's outside services, to run beside it.
// It serves a remote configuration document, stores the error reports whose HASH checks out, and
// appends analytics events to a file.
#include <httplib.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/Digest.h"

namespace {

// Runs a small HTTP server with three routes over a folder on disk. main reads the options,
// prepares the folder, sets up the handlers, binds the port and then blocks while serving. Report
// forms pass through ParseForm and CheckReport before they are written; analytics lines are
// filtered one by one. The handlers run on the server's threads and share main's locals by
// reference: the report count, the file mutex and the printed address.
constexpr size_t kMaxBody = 64 * 1024;
constexpr int kMaxReports = 10000;
// CheckReport compares names by position and reads values by index (0, 3, 5 and 6), so a change of
// order here must be made there too.
const char* const kReportFields[] = {"TIMESTAMP", "MESSAGE", "STACK", "GAME", "VERSION", "PLATFORM", "HASH"};

struct Options {
  std::string host = "127.0.0.1";
  int port = 8765;
  std::filesystem::path config;
  std::filesystem::path reports = "reports";
};

void Usage() {
  std::fprintf(stderr,
               "usage: ricochet-rink-services [--host ADDRESS] [--port N] [--config FILE] [--reports DIR]\n"
               "  GET  /config      the remote configuration document FILE (read at each request;\n"
               "                    #SERVICES# in it stands for this server's address)\n"
               "  POST /report...   an error report form; stored in DIR/reports when its HASH checks out\n"
               "  POST /analytics   analytics events, one JSON line each, appended to DIR/analytics.jsonl\n"
               "  --port 0 takes any free port; the address is printed on the first line.\n");
}

bool Parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      Usage();
      std::exit(0);
    }
    // Every option past this point takes a value, so one that ends the command line is an error.
    if (i + 1 >= argc) return false;
    std::string v = argv[++i];
    if (a == "--host") o.host = v;
    else if (a == "--port") o.port = std::atoi(v.c_str());
    else if (a == "--config") o.config = v;
    else if (a == "--reports") o.reports = v;
    else return false;
  }
  return o.port >= 0 && o.port < 65536;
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
  // The exact count together with the check of each position rules out missing, repeated, extra
  // and reordered fields, which makes the fixed indexes below valid.
  if (form.size() != std::size(kReportFields)) return "expected the fields TIMESTAMP, MESSAGE, STACK, GAME, VERSION, PLATFORM, HASH";
  for (size_t i = 0; i < form.size(); ++i)
    if (form[i].first != kReportFields[i]) return std::string("field ") + std::to_string(i + 1) + " is not " + kReportFields[i];
  const std::string& timestamp = form[0].second;
  if (timestamp.empty() || timestamp.find_first_not_of("0123456789") != std::string::npos) return "TIMESTAMP is not a number";
  // The digest is taken over the decoded values, and the comparison is exact, so the sender's HASH
  // must be in upper-case hex.
  const std::string expected = engine::Md5HexUpper(form[3].second + ":" + form[5].second + ":" + timestamp);
  if (form[6].second != expected) return "HASH does not match GAME:PLATFORM:TIMESTAMP";
  return {};
}

// ok tells whether the file could be opened; an empty result alone does not mean failure.
std::string ReadFile(const std::filesystem::path& file, bool& ok) {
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

}  // namespace

// Exits with 2 for a bad command line and 1 when the folder or the port cannot be used.
int main(int argc, char** argv) {
  Options options;
  if (!Parse(argc, argv, options)) {
    Usage();
    return 2;
  }
  std::error_code ec;
  std::filesystem::create_directories(options.reports / "reports", ec);
  if (ec) {
    std::fprintf(stderr, "ricochet-rink-services: cannot use %s: %s\n", options.reports.string().c_str(), ec.message().c_str());
    return 1;
  }
  // Counting the files already there makes the limit hold across restarts. The count is atomic
  // because handlers read it without the lock.
  std::atomic<int> stored{0};
  for (auto& entry : std::filesystem::directory_iterator(options.reports / "reports")) stored += entry.is_regular_file() ? 1 : 0;
  std::mutex fileMutex;
  // Filled in once the port is known and before serving starts, so the handlers only ever read it.
  std::string address;

  httplib::Server server;
  server.set_payload_max_length(kMaxBody);
  server.set_read_timeout(5, 0);
  server.set_write_timeout(5, 0);

  server.Get("/config", [&](const httplib::Request&, httplib::Response& res) {
    bool ok = false;
    // With no file configured ok stays false, and the answer is the same 404 as for a file that
    // cannot be opened.
    std::string text = options.config.empty() ? std::string{} : ReadFile(options.config, ok);
    if (!ok) {
      res.status = 404;
      res.set_content("no configuration document\n", "text/plain");
      return;
    }
    res.set_content(ReplaceAll(text, "#SERVICES#", address), "application/json");
  });

  // Matches /report alone or with anything after a slash; the path asked for is stored with the
  // report as PATH.
  server.Post(R"(/report(/.*)?)", [&](const httplib::Request& req, httplib::Response& res) {
    auto form = ParseForm(req.body);
    std::string refused = CheckReport(form);
    if (refused.empty() && stored.load() >= kMaxReports) refused = "the report folder is full";
    if (!refused.empty()) {
      std::printf("report refused: %s\n", refused.c_str());
      std::fflush(stdout);
      res.status = 400;
      res.set_content(refused + "\n", "text/plain");
      return;
    }
    nlohmann::json report = nlohmann::json::object();
    for (auto& [name, value] : form) report[name] = value;
    report["PATH"] = req.path;
    // Held to the end of the handler, so reports and analytics are written one request at a time.
    std::lock_guard lock(fileMutex);
    // Named by count, never by anything the sender chose.
    int n = ++stored;
    std::filesystem::path file = options.reports / "reports" / ("report-" + std::to_string(n) + ".json");
    std::ofstream(file) << report.dump(1) << '\n';
    std::printf("report stored: %s\n", file.string().c_str());
    std::fflush(stdout);
    res.set_content("stored\n", "text/plain");
  });

  server.Post("/analytics", [&](const httplib::Request& req, httplib::Response& res) {
    std::stringstream in(req.body);
    std::string line, kept;
    while (std::getline(in, line)) {
      // With exceptions off, a bad line parses to a discarded value, which is not an object.
      // is_object has to come first, since the later tests look inside the object. Bad lines are
      // dropped without failing the good ones; the request is refused only when none is left.
      auto event = nlohmann::json::parse(line, nullptr, false);
      // dump without an indent writes the event on a single line, which keeps the file at one
      // event per line.
      if (event.is_object() && event.contains("event") && event["event"].is_string()) kept += event.dump() + "\n";
    }
    if (kept.empty()) {
      res.status = 400;
      res.set_content("no events\n", "text/plain");
      return;
    }
    std::lock_guard lock(fileMutex);
    std::ofstream(options.reports / "analytics.jsonl", std::ios::app) << kept;
    res.set_content("ok\n", "text/plain");
  });

  int port = options.port;
  // Binding is kept apart from listening so that the real port is known before the address is
  // printed. Both ways of failing end up as -1.
  if (port == 0) port = server.bind_to_any_port(options.host);
  else if (!server.bind_to_port(options.host, port)) port = -1;
  if (port <= 0) {
    std::fprintf(stderr, "ricochet-rink-services: cannot listen on %s:%d\n", options.host.c_str(), options.port);
    return 1;
  }
  address = "http://" + options.host + ":" + std::to_string(port);
  std::printf("listening on %s\n", address.c_str());
  // Output to a pipe is buffered; without the flush a program waiting for the address would not
  // see it while the server runs.
  std::fflush(stdout);
  return server.listen_after_bind() ? 0 : 1;
}
