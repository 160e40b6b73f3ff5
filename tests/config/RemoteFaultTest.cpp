// The game against a real remote configuration server on loopback that misbehaves in every way
// the network allows: it starts, reaches the menu, plays at its built-in or last known values,
// logs what it refused, and keeps saved progress.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "Application.h"
#include "config/AppSettings.h"
#include "config/RemoteConfig.h"
#include "core/Prefs.h"
#include "engine/core/Log.h"
#include "flow/GameManager.h"
#include "platform/LoopbackServer.h"

using namespace rr;

namespace {

// Boots the whole application once for each row of a table of server faults and checks what the
// game ends up with. A row gives the server's answer, whether a document from an earlier run
// exists, and the expected activation, easy tries count and warning. The test turns it into an
// address, runs frames until the fetch has ended, then compares settings, log, saved progress and
// the stored document. The count shows where a value came from: 5 is shipped, 7 last known, 8 or 9
// from the server.
constexpr int kLocalEasy = 5;  // the shipped AppSettings
// Must agree with the 7 written out in the document the test puts in the data folder.
constexpr int kKnownEasy = 7;  // in the last known document

struct FaultCase {
  // Becomes part of the GoogleTest name and the data folder, so it must be unique and hold only
  // letters, digits or underscores. The test also picks out the Refusing row by this text.
  const char* name;
  // Sets up the server's answer at "/config"; none: nothing listens there.
  std::function<void(httplib::Server&)> serve;
  bool lastKnown;     // a document from an earlier run is in the data folder
  bool init;          // the values became active (from the server or the last known ones)
  int easy;           // TryiesEasyCount read afterwards
  const char* logged; // a warning that says what was refused ("" for none asked)
  std::function<void(const AppSettings&)> check = {};
};

// Test names show the case, not its bytes.
void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

// The handler runs after this function has returned, so it keeps its own copies of body and
// status.
void Json(httplib::Server& s, std::string body, int status = 200) {
  s.Get("/config", [body, status](const httplib::Request&, httplib::Response& r) {
    r.status = status;
    r.set_content(body, "application/json");
  });
}

// Builds valid JSON of about 378,000 bytes: 20,000 entries of 12 to 20 bytes each. The test's
// limit is 64 * 1024 = 65,536, so size is the ground for refusal and the final 9 must not be used.
std::string Huge() {
  std::string body = "{";
  for (int i = 0; i < 20000; ++i) body += "\"KEY_" + std::to_string(i) + "\": " + std::to_string(i) + ", ";
  return body + "\"APP_SETTINGS_TRYIES_EASY_COUNT\": 9}";
}

// Without a usable document the last known one decides: init is true with 7, or false with 5 if
// there is none. Once a JSON object is accepted init is true, and bad values in it are refused
// without losing the good ones. The empty handler in Refusing only marks serve as set; the test
// does not call it.
const FaultCase kCases[] = {
    {"GoodDocument", [](auto& s) { Json(s, R"({"APP_SETTINGS_TRYIES_EASY_COUNT": 9})"); }, false, true, 9, ""},
    {"ServerDown", nullptr, true, true, kKnownEasy, "the last known values are used"},
    {"ServerDownNothingKnown", nullptr, false, false, kLocalEasy, "Remote configuration from"},
    {"Refusing", [](auto&) {}, false, false, kLocalEasy, "Remote configuration from"},
    {"SlowPastTimeOut",
     [](auto& s) {
       s.Get("/config", [](const httplib::Request&, httplib::Response& r) {
         // 700 ms is past the test's 500 ms total limit, so the 9 comes too late and the stored 7
         // is used.
         std::this_thread::sleep_for(std::chrono::milliseconds(700));
         r.set_content(R"({"APP_SETTINGS_TRYIES_EASY_COUNT": 9})", "application/json");
       });
     },
     true, true, kKnownEasy, "imed out"},
    {"NotFound", [](auto& s) { Json(s, "missing", 404); }, true, true, kKnownEasy, "status 404"},
    {"ServerError", [](auto& s) { Json(s, "{}", 500); }, false, false, kLocalEasy, "status 500"},
    {"Garbage", [](auto& s) { Json(s, "<html>oops</html>"); }, true, true, kKnownEasy, "not a JSON document"},
    {"TruncatedDocument", [](auto& s) { Json(s, R"({"APP_SETTINGS_TRYIES_EASY_COUNT": 9, "APP_SETT)"); }, false, false,
     kLocalEasy, "not a JSON document"},
    {"TruncatedTransfer",
     [](auto& s) {
       s.Get("/config", [](const httplib::Request&, httplib::Response& r) {
         // Announces 1000 bytes, sends 21 and returns false, which makes httplib end the transfer,
         // so the client is left with a short reply.
         r.set_content_provider(1000, "application/json", [](size_t, size_t, httplib::DataSink& sink) {
           sink.write(R"({"APP_SETTINGS_TRYIES)", 21);
           return false;
         });
       });
     },
     true, true, kKnownEasy, "the last known values are used"},
    {"Huge", [](auto& s) { Json(s, Huge()); }, false, false, kLocalEasy, "reply larger than"},
    {"NotAnObject", [](auto& s) { Json(s, "[9, 9, 9]"); }, false, false, kLocalEasy, "not a JSON object"},
    {"WrongTypes", [](auto& s) { Json(s, R"({"APP_SETTINGS_TRYIES_EASY_COUNT": "nine", "APP_SETTINGS_TRYIES_NORMAL_COUNT": 6,
        "APP_SETTINGS_IS_SEND_ERROR": "perhaps", "APP_SETTINGS_ERROR_LINK": 12})"); },
     false, true, kLocalEasy, "APP_SETTINGS_TRYIES_EASY_COUNT refused: not a 32-bit integer",
     [](const AppSettings& a) {
       EXPECT_EQ(a.TryiesNormalCount, 6);
       EXPECT_FALSE(a.IsSendError);
       EXPECT_EQ(a.ErrorLink, "12");  // a number reads as its text
     }},
    {"NaNAndOutOfRange", [](auto& s) { Json(s, R"({"APP_SETTINGS_TRYIES_EASY_COUNT": -3, "APP_SETTINGS_TRYIES_HARD_COUNT": 4000000000,
        "APP_SETTINGS_BONUS_ONE_STAR_PROBABILITY": "NaN", "APP_SETTINGS_CHALLENGE_PROBABILITY": 7.5,
        "APP_SETTINGS_BONUS_TWO_STAR_PROBABILITY": 1e300, "APP_SETTINGS_PLAYOFF_SERIES_LIMIT": 2.5})"); },
     false, true, kLocalEasy, "-3 is outside",
     [](const AppSettings& a) {
       // Refused values leave the shipped ones: 4000000000 is above the 32-bit maximum of
       // 2147483647, 2.5 is not whole, and 1e300 does not fit a float. A key that is missing
       // altogether would give these probabilities 0 instead.
       EXPECT_EQ(a.TryiesHardCount, 3);
       EXPECT_EQ(a.PlayoffSeriesLimit, 2);
       EXPECT_FLOAT_EQ(a.BonusOneStarProbability, 0.3f);
       EXPECT_FLOAT_EQ(a.BonusTwoStarProbability, 0.5f);
       EXPECT_FLOAT_EQ(a.ChallengeProbability, 0.3f);
     }},
    {"UnsafeCounts", [](auto& s) { Json(s, R"({"APP_SETTINGS_TRYIES_EASY_COUNT": 0, "APP_SETTINGS_L_G_TRYIES_MINIMUM": 8,
        "APP_SETTINGS_L_G_TRYIES_MAXIMUM": 4})"); },
     false, true, kLocalEasy, "do not fit together",
     [](const AppSettings& a) {
       // A minimum of 8 above a maximum of 4 is no range, so both keep their shipped values.
       EXPECT_EQ(a.LGTryiesMinimum, 3);
       EXPECT_EQ(a.LGTryiesMaximum, 9);
     }},
    {"UnknownKeys", [](auto& s) { Json(s, R"({"APP_SETTINGS_TRYIES_EASY_COUNT": 9, "SOMETHING_NEW": {"a": 1}, "OTHER": 3})"); },
     false, true, 9, "SOMETHING_NEW is not a text, number or boolean"},
    {"RedirectToAnotherScheme",
     [](auto& s) {
       s.Get("/config", [](const httplib::Request&, httplib::Response& r) { r.set_redirect("file:///etc/passwd"); });
     },
     false, false, kLocalEasy, "Remote configuration from"},
    {"RedirectOverHttp",
     [](auto& s) {
       s.Get("/config", [](const httplib::Request&, httplib::Response& r) { r.set_redirect("/moved"); });
       s.Get("/moved", [](const httplib::Request&, httplib::Response& r) {
         r.set_content(R"({"APP_SETTINGS_TRYIES_EASY_COUNT": 8})", "application/json");
       });
     },
     false, true, 8, ""},
};

class RemoteFaultTest : public ::testing::TestWithParam<FaultCase> {
 protected:
  void SetUp() override {
    dataDir = std::filesystem::temp_directory_path() /
              ("rr-remote-fault-" + std::to_string(::getpid()) + "-" + GetParam().name);
    std::filesystem::remove_all(dataDir);
    std::filesystem::create_directories(dataDir);
    // Subscribed before the application exists, so warnings from its start are caught as well.
    subscription = engine::Logger::Subscribe([this](engine::LogLevel level, const std::string& m, const std::string&) {
      std::lock_guard lock(logMutex);
      if (level == engine::LogLevel::Warning) warnings.push_back(m);
      if (level == engine::LogLevel::Error || level == engine::LogLevel::Exception) errors.push_back(m);
    });
  }
  void TearDown() override {
    engine::Logger::Unsubscribe(subscription);
    std::filesystem::remove_all(dataDir);
  }
  bool Warned(const std::string& text) {
    std::lock_guard lock(logMutex);
    for (const std::string& w : warnings)
      if (w.find(text) != std::string::npos) return true;
    return false;
  }

  std::filesystem::path dataDir;
  int subscription = 0;
  std::mutex logMutex;
  std::vector<std::string> warnings, errors;
};

TEST_P(RemoteFaultTest, GamePlaysAtBuiltInOrLastKnownValues) {
  const FaultCase& c = GetParam();
  // Declared before the application, so it is destroyed after it even when an ASSERT leaves the
  // test early.
  rr_test::LoopbackServer server;
  std::optional<rr_test::ClosingListener> closing;
  std::string url;
  if (c.serve && std::string(c.name) == "Refusing") {
    closing.emplace();
    url = closing->Url("/config");
  } else if (c.serve) {
    c.serve(server.server);
    server.Start();
    url = server.Url("/config");
  } else {
    url = "http://127.0.0.1:" + std::to_string(rr_test::UnusedPort()) + "/config";
  }
  // The temporary stream closes at the end of this statement, so the document is complete on disk
  // before the application is built.
  if (c.lastKnown) std::ofstream(dataDir / "remote-config.json") << R"({"APP_SETTINGS_TRYIES_EASY_COUNT": 7})";

  ApplicationOptions options({}, dataDir);
  options.remoteConfigUrl = url;
  options.remoteLimits = {.connectTimeoutMs = 300, .totalTimeoutMs = 500, .maxReplyBytes = 64 * 1024};
  auto app = std::make_unique<Application>(options);
  Prefs::SetInt("Stage Stars 1", 3);
  app->Boot();
  app->RunHeadless(0.1);
  GameManager* gm = GameManager::Instance();
  ASSERT_NE(gm, nullptr);
  // The menu does not wait for the server.
  EXPECT_EQ(gm->GetState(), AppState::MainMenu);

  auto ended = [&] {
    auto s = app->RemoteService().LastFetchStatus();
    return s == engine::FetchStatus::Success || s == engine::FetchStatus::Failure;
  };
  // Frames go on between the sleeps, which alone allow 3 seconds, well over the 500 ms fetch
  // limit.
  for (int i = 0; i < 300 && !ended(); ++i) {
    app->RunHeadless(0.02);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(ended());
  // The status can be final before the values are active, so rows that expect activation get up to
  // 500 ms more; the others go straight on.
  for (int i = 0; i < 100 && c.init && !RemoteConfig::IsInit(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  app->RunHeadless(0.1);

  EXPECT_EQ(RemoteConfig::IsInit(), c.init);
  const AppSettings* settings = AppSettings::GetSettings();
  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(settings->TryiesEasyCount, c.easy);
  if (c.check) c.check(*settings);
  if (*c.logged) {
    EXPECT_TRUE(Warned(c.logged)) << "no warning with: " << c.logged;
  }
  {
    std::lock_guard lock(logMutex);
    EXPECT_TRUE(errors.empty()) << errors.front();  // nothing here is the game's own error
  }
  EXPECT_EQ(Prefs::GetInt("Stage Stars 1", 0), 3);
  // The values that became active are the next start's last known ones.
  if (c.init && c.easy != kLocalEasy) {
    // In rows with 7 the stored document must have outlived the failed fetch; in rows with 8 or 9
    // it must hold the server's value.
    std::ifstream kept(dataDir / "remote-config.json");
    // With exceptions off, unreadable text gives a discarded value, which is not an object and so
    // fails the next check.
    nlohmann::json known = nlohmann::json::parse(kept, nullptr, false);
    ASSERT_TRUE(known.is_object());
    EXPECT_EQ(known.value("APP_SETTINGS_TRYIES_EASY_COUNT", 0), c.easy);
  }
  EXPECT_EQ(gm->GetState(), AppState::MainMenu);
  app.reset();
  server.Stop();
}

INSTANTIATE_TEST_SUITE_P(RemoteFaults, RemoteFaultTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

}  // namespace
