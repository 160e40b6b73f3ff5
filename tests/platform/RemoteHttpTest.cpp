// What the HTTP client lets out: logs show addresses without credentials or queries, forms are
// encoded in order, only web addresses are ever requested, and redirects stay on the server asked.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/Http.h"
#include "platform/LoopbackServer.h"

namespace {

TEST(RemoteHttpTest, LogsShowNoCredentialsOrQueries) {
  const std::pair<const char*, const char*> cases[] = {
      {"https://user:secret@host.test/config?key=abc#top", "https://host.test/config"},
      {"http://host.test:8765/report/ANDROID/game", "http://host.test:8765/report/ANDROID/game"},
      {"https://token@host.test?x=1", "https://host.test"},
  };
  for (auto [url, shown] : cases) EXPECT_EQ(engine::UrlForLog(url), shown) << url;
}

TEST(RemoteHttpTest, FormsAreEncodedInOrder) {
  EXPECT_EQ(engine::UrlEncodeForm({{"TIMESTAMP", "17"}, {"MESSAGE", "a b&c=d/é"}, {"STACK", ""}}),
            "TIMESTAMP=17&MESSAGE=a+b%26c%3Dd%2F%C3%A9&STACK=");
}

TEST(RemoteHttpTest, OnlyWebAddressesAreRequested) {
  for (const char* url : {"file:///etc/passwd", "ftp://host.test/x", "gopher://host.test", "http://", "host.test/config"}) {
    engine::HttpRequest request;
    request.url = url;
    engine::HttpReply reply = engine::HttpPerform(request);
    EXPECT_FALSE(reply.transferred) << url;
    EXPECT_EQ(reply.error, "not an http or https address") << url;
  }
}

// Every client (remote configuration GETs, analytics and report POSTs) goes through HttpPerform.
// Elsewhere is another port on the same machine, which is another server: it must see nothing.
TEST(RemoteHttpTest, RedirectsStayOnTheSameSchemeHostAndPort) {
  rr_test::ClosingListener elsewhere;
  rr_test::LoopbackServer server;
  const std::string here = "127.0.0.1:" + std::to_string(server.Port());
  const std::string away = "127.0.0.1:" + std::to_string(elsewhere.Port());
  const struct {
    std::string method;
    int status;
    std::string location;
    bool followed;
  } cases[] = {
      {"GET", 302, "/moved", true},
      {"GET", 301, "http://" + here + "/moved", true},
      {"GET", 302, "http://localhost:" + std::to_string(server.Port()) + "/moved", false},  // another host name
      {"GET", 302, "http://" + away + "/moved", false},
      {"GET", 307, "https://" + here + "/moved", false},
      {"GET", 302, "//" + away + "/moved", false},
      {"POST", 307, "/moved", true},
      {"POST", 308, "http://" + away + "/moved", false},
      {"POST", 303, "/moved", false},  // would turn the post into a fetch
      {"GET", 302, "/loop", false},    // more than three
  };
  server.server.Get("/moved", [](const httplib::Request&, httplib::Response& r) { r.set_content("here", "text/plain"); });
  server.server.Post("/moved", [](const httplib::Request& q, httplib::Response& r) { r.set_content(q.body, "text/plain"); });
  server.server.Get("/loop", [](const httplib::Request&, httplib::Response& r) { r.set_redirect("/loop"); });
  std::atomic<size_t> current{0};
  server.server.set_pre_routing_handler([&](const httplib::Request& q, httplib::Response& r) {
    if (q.path != "/start") return httplib::Server::HandlerResponse::Unhandled;
    r.status = cases[current].status;
    r.set_header("Location", cases[current].location);
    return httplib::Server::HandlerResponse::Handled;
  });
  server.Start();
  for (const auto& c : cases) {
    current = &c - cases;
    SCOPED_TRACE(c.method + " " + std::to_string(c.status) + " " + c.location);
    engine::HttpRequest request;
    request.method = c.method;
    request.url = server.Url("/start");
    request.body = "EVENT=1";
    request.contentType = "application/x-www-form-urlencoded";
    request.limits.totalTimeoutMs = 3000;
    engine::HttpReply reply = engine::HttpPerform(request);
    EXPECT_EQ(reply.Ok(), c.followed) << reply.error;
    if (c.followed) EXPECT_EQ(reply.body, c.method == "GET" ? "here" : "EVENT=1");
    else EXPECT_NE(reply.error, "") << reply.status;
  }
  EXPECT_EQ(elsewhere.Accepted(), 0);
}

}  // namespace
