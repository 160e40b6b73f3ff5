// RemoteConfig on a booted game: its defaults before a fetch, the activation and its delayed
// event, and the overlay of the settings fields marked remote.
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "config/AppSettings.h"
#include "config/RemoteConfig.h"
#include "config/RemoteSettingsProxy.h"
#include "config/RemoteTestSupport.h"
#include "core/EventManager.h"
#include "core/GameSupport.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/platform/RemoteConfigService.h"
#include "core/AppServices.h"
#include "gameplay/BootedApp.h"

using namespace rr;

namespace {

// Tests remote configuration on a whole booted game, from the defaults read before a fetch to the
// values the running game uses. The fixture boots the game, waits for its own fetch to fail and
// only then starts to collect log lines, so a test begins with no active values. Values come in
// through an in-memory service or ActivateRemote and are read back by key, through AppSettings or
// from the game state. Delayed events need a frame, which Run supplies.
class RemoteConfigTest : public ::testing::Test {
 protected:
  // The wait is at most about two seconds (400 rounds of 5 ms). Subscribing to the log comes last,
  // so lines written during the boot are not collected and a test can expect an empty list.
  void SetUp() override {
    booted = std::make_unique<rr_test::BootedApp>(std::filesystem::path{}, "rr-remote-");
    // The game's own fetch (no address configured) has ended before a test takes over.
    for (int i = 0; i < 400 && booted->app->RemoteService().LastFetchStatus() != engine::FetchStatus::Failure; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_FALSE(RemoteConfig::IsInit());
    subscription = engine::Logger::Subscribe([this](engine::LogLevel, const std::string& m, const std::string&) {
      std::lock_guard lock(mutex);
      lines.push_back(m);
    });
  }
  // The log callback writes to this fixture's members, so it is taken off before the game shuts
  // down and they are destroyed.
  void TearDown() override {
    engine::Logger::Unsubscribe(subscription);
    booted.reset();
  }
  void Run(double seconds) { booted->app->RunHeadless(seconds); }
  std::vector<std::string> Lines() {
    std::lock_guard lock(mutex);
    return lines;
  }

  std::unique_ptr<rr_test::BootedApp> booted;
  int subscription = 0;
  std::mutex mutex;
  std::vector<std::string> lines;
};

struct Announcements {
  int count = 0;
  std::thread::id thread;
  void On(const EventArgs*) {
    ++count;
    thread = std::this_thread::get_id();
  }
};

// Get answers before any activation: a key gives its built-in value, such as 5 for the first
// counter, or the zero of the requested type.
TEST_F(RemoteConfigTest, DefaultsBeforeTheFetch) {
  EXPECT_EQ(RemoteConfig::Get<int>("IN_APP_REVIEWS_COUNTER_1"), 5);
  EXPECT_EQ(RemoteConfig::Get<int>("IN_APP_REVIEWS_COUNTER_2"), 10);
  EXPECT_EQ(RemoteConfig::Get<int>("IN_APP_REVIEWS_COUNTER_3"), 20);
  EXPECT_EQ(RemoteConfig::Get<int>("IN_APP_REVIEWS_COUNTER_4"), 0);
  EXPECT_EQ(RemoteConfig::Get<std::string>("NFT_LINK_URL_EN_EN"), "");
  EXPECT_EQ(RemoteConfig::Get<float>("APP_SETTINGS_CHALLENGE_PROBABILITY"), 0.f);
  EXPECT_FALSE(RemoteConfig::Get<bool>("APP_SETTINGS_IS_SEND_ERROR"));
  // The news line defaults to the catalogue's text, for exactly these two keys.
  EXPECT_EQ(RemoteConfig::Get<std::string>("VERSION_NEWS_ru_RU"), "A NEW VERSION IS AVAILABLE");
  EXPECT_EQ(RemoteConfig::Get<std::string>("VERSION_NEWS_en_EN"), "A NEW VERSION IS AVAILABLE");
  // Keys are compared with their case, so RU_RU does not get the default of ru_RU.
  EXPECT_EQ(RemoteConfig::Get<std::string>("VERSION_NEWS_RU_RU"), "");
}

// A failing fetch, then a good one. Once wait() returns, IsInit can be checked at once, but the
// event still needs a frame before the count goes from 0 to 1.
TEST_F(RemoteConfigTest, FetchActivatesAndAnnouncesOnTheNextFrame) {
  Announcements seen;
  EventManager::Instance()->Add(EventKey::OnRemoteConfigInited, EventHandler::Of(&seen, &Announcements::On));

  // A failed fetch: not initialised, nothing raised, nothing logged.
  engine::MemoryRemoteConfig failing(std::nullopt);
  RemoteConfig::UseService(&failing);
  RemoteConfig::FetchDataAsync().wait();
  Run(0.05);
  EXPECT_FALSE(RemoteConfig::IsInit());
  EXPECT_EQ(seen.count, 0);
  // The streamed front() is evaluated only if the expectation fails, so it is not called on an
  // empty list.
  EXPECT_TRUE(Lines().empty()) << Lines().front();

  // Values arrive in mixed forms and the typed reads below convert them: the text "12" gives 12,
  // and 7.0 gives 7.
  engine::MemoryRemoteConfig service(nlohmann::json{{"IN_APP_REVIEWS_COUNTER_2", "12"}, {"NFT_LINK_URL_EN_EN", "https://x.test/a"},
                                                    {"A_FLAG", "true"}, {"A_NUMBER", 0.25}, {"A_WHOLE", 7.0}});
  RemoteConfig::UseService(&service);
  RemoteConfig::FetchDataAsync().wait();
  EXPECT_TRUE(RemoteConfig::IsInit());
  EXPECT_EQ(seen.count, 0);  // delayed: delivered on the main thread at the next frame
  Run(0.05);
  EXPECT_EQ(seen.count, 1);
  EXPECT_EQ(seen.thread, std::this_thread::get_id());
  auto lines = Lines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Remote data ready"), lines.end());

  EXPECT_EQ(RemoteConfig::Get<int>("IN_APP_REVIEWS_COUNTER_2"), 12);
  EXPECT_EQ(RemoteConfig::Get<int>("IN_APP_REVIEWS_COUNTER_3"), 20);  // not on the server
  EXPECT_EQ(RemoteConfig::Get<int>("A_WHOLE"), 7);
  EXPECT_EQ(RemoteConfig::Get<int>("A_NUMBER"), 0);  // a fraction is not an integer
  EXPECT_EQ(RemoteConfig::Get<std::string>("NFT_LINK_URL_EN_EN"), "https://x.test/a");
  EXPECT_TRUE(RemoteConfig::Get<bool>("A_FLAG"));
  EXPECT_FLOAT_EQ(RemoteConfig::Get<float>("A_NUMBER"), 0.25f);
  // The receiver and the service are locals of this test, so the handler is removed and the game's
  // own service put back before they go out of scope.
  EventManager::Instance()->Remove(EventKey::OnRemoteConfigInited, EventHandler::Of(&seen, &Announcements::On));
  RemoteConfig::UseService(&booted->app->RemoteService());
}

// Whole sets are compared, so adding or removing a remote mark needs a change to this list too.
// Each capital starts a new word: IsShowNFTLink becomes IS_SHOW_N_F_T_LINK.
TEST_F(RemoteConfigTest, EveryMarkedFieldHasItsKey) {
  std::set<std::string> keys;
  for (const engine::FieldInfo& f : AppSettings::StaticType().fields)
    if (f.flags & engine::kFieldRemote) keys.insert(RemoteKeyOf("AppSettings", f));
  const std::set<std::string> expected = {
      "APP_SETTINGS_TRYIES_EASY_COUNT", "APP_SETTINGS_TRYIES_NORMAL_COUNT", "APP_SETTINGS_TRYIES_HARD_COUNT",
      "APP_SETTINGS_PLAYOFF_SERIES_LIMIT", "APP_SETTINGS_L_G_TRYIES_MINIMUM", "APP_SETTINGS_L_G_TRYIES_MAXIMUM",
      "APP_SETTINGS_BONUS_ONE_STAR_PROBABILITY", "APP_SETTINGS_BONUS_TWO_STAR_PROBABILITY",
      "APP_SETTINGS_BONUS_THREE_STAR_PROBABILITY", "APP_SETTINGS_IS_SHOW_N_F_T_LINK", "APP_SETTINGS_CHALLENGE_PROBABILITY",
      "APP_SETTINGS_ERROR_LINK", "APP_SETTINGS_IS_SEND_ERROR"};
  EXPECT_EQ(keys, expected);
}

// The overlay writes into the record GetSettings has already handed out, so a pointer taken
// earlier sees the new values: the easy count behind local goes from 5 to 9.
TEST_F(RemoteConfigTest, OverlayIsAppliedOnceWithZeroForUndefinedKeys) {
  AppSettings* local = AppSettings::GetSettings();
  ASSERT_NE(local, nullptr);
  EXPECT_EQ(local->TryiesEasyCount, 5);  // before the values are active: as shipped
  rr_test::ActivateRemote({{"APP_SETTINGS_TRYIES_EASY_COUNT", 9},
                           {"APP_SETTINGS_BONUS_ONE_STAR_PROBABILITY", 0.9},
                           {"APP_SETTINGS_IS_SHOW_N_F_T_LINK", true},
                           {"APP_SETTINGS_ERROR_LINK", "https://reports.test/#GAME#"}});
  AppSettings* s = AppSettings::GetSettings();
  EXPECT_EQ(s, local);  // the same record, overlaid
  EXPECT_EQ(s->TryiesEasyCount, 9);
  EXPECT_FLOAT_EQ(s->BonusOneStarProbability, 0.9f);
  EXPECT_TRUE(s->IsShowNFTLink);
  EXPECT_EQ(s->ErrorLink, "https://reports.test/#GAME#");
  // Undefined keys give the zero of their kind where that is a safe value ...
  EXPECT_FLOAT_EQ(s->BonusTwoStarProbability, 0.f);
  EXPECT_FLOAT_EQ(s->ChallengeProbability, 0.f);
  EXPECT_FALSE(s->IsSendError);
  // ... and leave the local value where zero is not (no tries at all).
  EXPECT_EQ(s->TryiesNormalCount, 4);
  // Once: later reads neither redo it nor undo a change made since.
  s->TryiesEasyCount = 6;
  // A second overlay would bring back the served 9 in place of the 6.
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(AppSettings::GetSettings()->TryiesEasyCount, 6);
}

TEST_F(RemoteConfigTest, RemoteEasyTriesGiveNineTriesInTheNextEasyStage) {
  rr_test::ActivateRemote({{"APP_SETTINGS_TRYIES_EASY_COUNT", 9}});
  booted->gm->GoToState(AppState::StageSelection, true, 0);
  Run(0.1);
  booted->gm->GoToState(AppState::Game, true, 0);
  Run(0.2);
  EXPECT_EQ(booted->gm->GetTryiesCount(), 9);
  engine::Node* tryes = GameSupport::Find(GameSupport::OBJECT_TRYIES);
  ASSERT_NE(tryes, nullptr);
  int shown = 0;
  for (engine::Node* icon : tryes->Children()) shown += icon->ActiveSelf() ? 1 : 0;
  EXPECT_EQ(shown, 9);
}

// The opener is replaced by one that only records, so no browser starts. No frame is run after the
// last state change, so the address must be opened or refused within GoToState itself.
TEST_F(RemoteConfigTest, TheLinkOpensOnlyWebAddressesFromTheServer) {
  std::vector<std::string> opened;
  auto previous = AppServices::Get().openUrl;
  AppServices::Get().openUrl = [&](const std::string& url) {
    opened.push_back(url);
    return true;
  };
  for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "https://cards.test/x"}) {
    rr_test::ActivateRemote({{"NFT_LINK_URL_EN_EN", url}});
    booted->gm->GoToState(AppState::NFTLink, true, 0);
  }
  // The replacement captures a local list by reference, so the previous opener must be back before
  // the test returns.
  AppServices::Get().openUrl = previous;
  EXPECT_EQ(opened, std::vector<std::string>{"https://cards.test/x"});
  int refusals = 0;
  for (const std::string& line : Lines()) refusals += line.find("Link refused") != std::string::npos;
  EXPECT_EQ(refusals, 2);
}

}  // namespace
