// What the HTTP client lets out: logs show addresses without credentials or queries, forms are
// encoded in order, and only web addresses are ever requested.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/platform/Http.h"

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

}  // namespace
