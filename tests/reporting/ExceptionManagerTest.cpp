// Error reports: which log lines and events become a form post, what the form holds and where it
// goes, and that a failing post stays a warning.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Application.h"
#include "config/AppSettings.h"
#include "core/EventManager.h"
#include "engine/core/Log.h"
#include "engine/platform/Http.h"
#include "core/AppServices.h"
#include "flow/GameManager.h"
#include "platform/LoopbackServer.h"
#include "reporting/ExceptionManager.h"

using namespace rr;

namespace {

using Form = std::vector<std::pair<std::string, std::string>>;

// Records each post inside the call itself, so a test can look at `posts` right after logging,
// with no waiting.
struct FakePoster : engine::FormPoster {
  std::vector<std::pair<std::string, Form>> posts;
  void PostForm(const std::string& url, const Form& fields) override { posts.emplace_back(url, fields); }
};

std::string Field(const Form& form, const std::string& name) {
  for (auto& [n, v] : form)
    if (n == name) return v;
  // A visible marker keeps an absent field apart from one that was sent empty.
  return "<missing>";
}

// Fails by exception instead of returning false, to drive the start-up path where a service check
// breaks.
class ThrowingAnalytics : public engine::AnalyticsService {
 public:
  bool CheckAvailable() override { throw std::runtime_error("analytics check broke"); }
  void LogEvent(const std::string&) override {}
};

// Each test calls Boot itself because the poster has to be chosen before the game starts. `poster`
// is declared after `app` and so would be destroyed before it; TearDown therefore drops the
// application while the poster still exists.
class ReportTest : public ::testing::Test {
 protected:
  // `poster` and `analytics` stand in for the application's before the game starts.
  void Boot(engine::FormPoster* poster, engine::AnalyticsService* analytics = nullptr) {
    // Process id and test name keep parallel runs apart; the removal below clears what an earlier
    // run with the same id may have left.
    dataDir = std::filesystem::temp_directory_path() /
              ("rr-report-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dataDir);
    app = std::make_unique<Application>(ApplicationOptions({}, dataDir));
    // The order matters: the services exist once the Application is built, and the poster and
    // settings must be in place before Boot so that errors during start-up are caught too.
    AppServices::Get().reports = poster;
    if (analytics) AppServices::Get().analytics = analytics;
    settings = AppSettings::GetSettings();
    settings->IsSendError = true;
    settings->ErrorLink = "https://reports.test/#PLATFORM#/#GAME#/add";
    app->Boot();
    app->RunHeadless(0.1);
  }
  void TearDown() override {
    // The clock is set for the whole class, not one object, so a fixed time would otherwise carry
    // over into the next test.
    ExceptionManager::SetClockForTests(nullptr);
    app.reset();
    std::filesystem::remove_all(dataDir);
  }

  std::filesystem::path dataDir;
  std::unique_ptr<Application> app;
  AppSettings* settings = nullptr;
  FakePoster poster;
};

TEST_F(ReportTest, ErrorsAndExceptionsSendOneFormEachOthersNone) {
  Boot(&poster);
  // A fixed time makes TIMESTAMP, and the HASH computed from it, exactly predictable.
  ExceptionManager::SetClockForTests([] { return int64_t{1766620800}; });
  engine::LogWarning("just a warning");
  engine::Log("a plain line");
  engine::Logger::Write(engine::LogLevel::Assert, "an assert");
  // Even an error is not posted when logged from another thread. The join makes sure the line has
  // been written before the check.
  std::thread([] { engine::LogError("off the main thread"); }).join();
  EXPECT_TRUE(poster.posts.empty());

  engine::Logger::Write(engine::LogLevel::Error, "boom & bust", "at Frame()");
  engine::LogException(std::runtime_error("thrown"));
  ASSERT_EQ(poster.posts.size(), 2u);
  // These are references into the vector, good only until another post is added and its storage
  // may move.
  auto& [url, form] = poster.posts[0];
  EXPECT_EQ(url, "https://reports.test/ANDROID/ricochet_rink/add");
  std::vector<std::string> names;
  for (auto& [n, v] : form) names.push_back(n);
  // Comparing vectors checks the order of the fields as well as their names.
  EXPECT_EQ(names, (std::vector<std::string>{"TIMESTAMP", "MESSAGE", "STACK", "GAME", "VERSION", "PLATFORM", "HASH"}));
  EXPECT_EQ(Field(form, "TIMESTAMP"), "1766620800");
  EXPECT_EQ(Field(form, "MESSAGE"), "boom & bust");
  EXPECT_EQ(Field(form, "STACK"), "at Frame()");
  EXPECT_EQ(Field(form, "GAME"), "ricochet_rink");
  EXPECT_EQ(Field(form, "VERSION"), RR_VERSION);
  EXPECT_EQ(Field(form, "PLATFORM"), "ANDROID");
  // The signed text is game, platform and timestamp joined by colons, using the same values as the
  // form's own fields.
  EXPECT_EQ(Field(form, "HASH"), ExceptionManager::Sign("ricochet_rink:ANDROID:1766620800"));
  // Two errors in one second: the same TIMESTAMP and HASH.
  EXPECT_EQ(Field(poster.posts[1].second, "TIMESTAMP"), Field(form, "TIMESTAMP"));
  EXPECT_EQ(Field(poster.posts[1].second, "HASH"), Field(form, "HASH"));
  EXPECT_EQ(Field(poster.posts[1].second, "MESSAGE"), "thrown");

  // The switch is read at each report.
  settings->IsSendError = false;
  engine::LogError("not sent");
  EXPECT_EQ(poster.posts.size(), 2u);
}

// No Boot here: Sign works without a running game. The expected values are the well-known MD5
// digests of these two inputs.
TEST_F(ReportTest, SignIsUpperCaseMd5) {
  EXPECT_EQ(ExceptionManager::Sign(""), "D41D8CD98F00B204E9800998ECF8427E");
  EXPECT_EQ(ExceptionManager::Sign("abc"), "900150983CD24FB0D6963F7D28E17F72");
}

TEST_F(ReportTest, AddressComesFromErrorLinkAndOnlyWebAddressesArePosted) {
  Boot(&poster);
  struct Case {
    const char* link;
    const char* posted;  // nullptr: refused
  };
  // Both #PLATFORM# marks are replaced, not just the first, and a link without marks is posted
  // unchanged.
  const Case cases[] = {{"https://r.test/#PLATFORM#?g=#GAME#&p=#PLATFORM#", "https://r.test/ANDROID?g=ricochet_rink&p=ANDROID"},
                        {"http://r.test/errors", "http://r.test/errors"},
                        {"file:///tmp/#GAME#", nullptr},
                        {"javascript:alert(1)", nullptr},
                        {"", nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link);
    poster.posts.clear();
    // Changing the link after Boot is enough, since it is read again for each report.
    settings->ErrorLink = c.link;
    engine::LogError("x");
    if (!c.posted) {
      EXPECT_TRUE(poster.posts.empty());
      continue;
    }
    ASSERT_EQ(poster.posts.size(), 1u);
    EXPECT_EQ(poster.posts[0].first, c.posted);
  }
}

TEST_F(ReportTest, OnAppErrorEventsCarryingAnExceptionAreReported) {
  Boot(&poster);
  EventManager* bus = EventManager::Instance();
  // Neither a string nor an empty exception_ptr holds an exception to describe, so both events
  // pass without a post.
  bus->Raise(EventKey::OnAppError, MakeArgs(std::string("a text is not an exception")), false);
  bus->Raise(EventKey::OnAppError, MakeArgs(std::exception_ptr{}), false);
  EXPECT_TRUE(poster.posts.empty());
  bus->Raise(EventKey::OnAppError, MakeArgs(std::make_exception_ptr(std::out_of_range("stage 99"))), false);
  ASSERT_EQ(poster.posts.size(), 1u);
  EXPECT_EQ(Field(poster.posts[0].second, "MESSAGE"), "stage 99");
  // An event has no stack text to offer, so STACK carries the type of the exception and MESSAGE
  // its what().
  EXPECT_EQ(Field(poster.posts[0].second, "STACK"), "std::out_of_range");
}

TEST_F(ReportTest, AThrowingStartUpCheckIsReportedOnceAndTheGameGoesOn) {
  ThrowingAnalytics analytics;
  Boot(&poster, &analytics);
  // The report may arrive some frames after Boot, so this polls: up to 100 rounds of a 5 ms sleep
  // and a short run, stopping at the first post.
  for (int i = 0; i < 100 && poster.posts.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    app->RunHeadless(0.02);
  }
  ASSERT_EQ(poster.posts.size(), 1u);
  EXPECT_EQ(Field(poster.posts[0].second, "MESSAGE"), "analytics check broke");
  // Reaching the main menu shows the exception did not stop start-up; analytics just stays marked
  // as not ready.
  EXPECT_EQ(GameManager::Instance()->GetState(), AppState::MainMenu);
  EXPECT_FALSE(GameManager::Instance()->IsAnalyticsInit());
  app.reset();  // before `analytics` goes
}

TEST_F(ReportTest, DisposeTwiceThenNothingIsSent) {
  Boot(&poster);
  ExceptionManager own(&poster, [] { return std::string("Ice & Fire Cup"); }, [] { return std::string("2.1"); });
  // Letters become lower case, each space an underscore and "&" becomes "_and_", which is why the
  // underscores double on both sides of "and".
  EXPECT_EQ(own.ProductName(), "ice__and__fire_cup");
  // A name callback that throws gives "unknown" instead of letting the exception out of the
  // reporter.
  ExceptionManager broken(&poster, []() -> std::string { throw std::runtime_error("no name"); }, nullptr);
  EXPECT_EQ(broken.ProductName(), "unknown");
  // Both extra reporters share `poster` with the game's own, so one still listening would raise
  // the count below above 1. The second Dispose of `own` must do nothing.
  broken.Dispose();
  own.Dispose();
  own.Dispose();
  EXPECT_TRUE(own.IsDisposed());
  engine::LogError("only the game's own reporter sends this");
  EXPECT_EQ(poster.posts.size(), 1u);
}

// Uses the real HTTP poster against two kinds of failure: a server that answers 500, then a port
// where nothing listens.
TEST_F(ReportTest, AFailingPostIsNeitherRetriedNorReported) {
  rr_test::LoopbackServer server;
  // Atomic because the handler runs on the server's thread while the test reads the count from its
  // own.
  std::atomic<int> hits{0};
  server.server.Post("/report", [&](const httplib::Request&, httplib::Response& r) {
    ++hits;
    r.status = 500;
  });
  server.Start();
  // Short limits let a failing post end well inside the 2000 ms waits below.
  engine::HttpFormPoster real({.connectTimeoutMs = 300, .totalTimeoutMs = 500, .maxReplyBytes = 1024});
  Boot(&real);
  std::atomic<int> errors{0};
  // Subscribed after Boot, so lines logged during start-up are not counted.
  int subscription = engine::Logger::Subscribe([&](engine::LogLevel level, const std::string&, const std::string&) {
    if (level == engine::LogLevel::Error || level == engine::LogLevel::Exception) ++errors;
  });
  settings->ErrorLink = server.Url("/report");
  engine::LogError("first");
  // The first post must be finished before the link changes, so that its outcome is settled on its
  // own.
  ASSERT_TRUE(real.Worker().WaitIdle(std::chrono::milliseconds(2000)));
  settings->ErrorLink = "http://127.0.0.1:" + std::to_string(rr_test::UnusedPort()) + "/report";
  engine::LogError("second");
  ASSERT_TRUE(real.Worker().WaitIdle(std::chrono::milliseconds(2000)));
  // Gives the game some frames in which a late error about the failed posts would still be
  // counted.
  app->RunHeadless(0.1);
  // The callback refers to the local `errors`, so it must be gone before this function returns.
  engine::Logger::Unsubscribe(subscription);
  // One hit means the 500 was not retried; the second error went to the other port.
  EXPECT_EQ(hits.load(), 1);
  EXPECT_EQ(errors.load(), 2);  // the two lines logged here, nothing about the posts
  // `real` is a local and ends before TearDown runs, so the application using it has to go first.
  app.reset();
}

}  // namespace
