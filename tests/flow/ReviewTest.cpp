// The store-review prompt as the menus check it: thresholds from the remote configuration and the
// save, a service that answers late or fails, and at most three prompts.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "Application.h"
#include "FakeStoreReview.h"
#include "config/RemoteConfig.h"
#include "config/RemoteTestSupport.h"
#include "core/Prefs.h"
#include "engine/storage/MemoryKeyValueStore.h"
#include "core/AppServices.h"
#include "flow/GameManager.h"

using namespace rr;
using rr_test::StoreReviewScript;
using Outcome = StoreReviewScript::Outcome;

namespace {

// Boots a whole headless game on a scratch data folder and checks when it asks for a store review.
// The store service is replaced by a fake that answers as the shared `script` says and counts
// requests and launches there. A test sets the remote thresholds and the number of stages started,
// enters a menu state, runs some frames, and then reads the script, the saved keys "ReviewCounter"
// and "ReviewNextGameIndex", and the analytics events. The stage count has to be in place before
// the menu is entered, because the entry is what triggers the check.
class ReviewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RemoteConfig::Reset();
    // Process id and test name together keep test processes running at the same time out of each
    // other's folders; the removal below clears what an interrupted run with the same id left.
    dataDir = std::filesystem::temp_directory_path() /
              ("rr-review-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dataDir);
    app = std::make_unique<Application>(ApplicationOptions{{}, dataDir});
    // Kept before the factory is replaced, so that the desktop test can put the game's own service
    // back.
    defaultService = AppServices::Get().makeStoreReview;
    // Each service made gets the same script, so its counts and pending answers carry on however
    // many services the game creates.
    AppServices::Get().makeStoreReview = [this] { return std::make_unique<rr_test::FakeStoreReview>(script); };
    app->Boot();
    Run(0.1);
    gm = GameManager::Instance();
    ASSERT_NE(gm, nullptr);
    // Waits in real time, 200 times 5 ms or about one second at most, and runs no frames
    // meanwhile. The assertion after it stops the test if analytics is still not ready.
    for (int i = 0; i < 200 && !gm->IsAnalyticsInit(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(gm->IsAnalyticsInit());
  }
  void TearDown() override {
    // The application goes first, since it was given this folder as its data folder; deleting the
    // folder under a live application would pull its files away.
    app.reset();
    RemoteConfig::Reset();
    std::filesystem::remove_all(dataDir);
  }
  void Run(double seconds) { app->RunHeadless(seconds); }
  // Activates the three thresholds as text, the form in which remote values arrive.
  void Remote(int first, int second, int third) {
    rr_test::ActivateRemote({{"IN_APP_REVIEWS_COUNTER_1", std::to_string(first)},
                            {"IN_APP_REVIEWS_COUNTER_2", std::to_string(second)},
                            {"IN_APP_REVIEWS_COUNTER_3", std::to_string(third)}});
  }
  void StagesStarted(int count) {
    // The stored value alone is not enough: the manager is told to load the counter again so that
    // it sees the new number.
    Prefs::SetInt(Prefs::STAGE_COUNTER, count);
    gm->LoadStageCounter();
  }
  void EnterMainMenu() {
    // The frames after the state change give the check and the fake's answers time to run before
    // the caller looks at the results.
    gm->GoToState(AppState::MainMenu, true, 0);
    Run(0.1);
  }
  int ReviewEvents() {
    auto events = app->Analytics().Events();
    // Finding the prefix at position 0 means the event starts with it, so review_request_1, _2 and
    // _3 all count.
    return static_cast<int>(std::count_if(events.begin(), events.end(),
                                          [](const std::string& e) { return e.rfind("review_request_", 0) == 0; }));
  }
  bool Logged(const std::string& event) {
    auto events = app->Analytics().Events();
    return std::find(events.begin(), events.end(), event) != events.end();
  }

  std::shared_ptr<StoreReviewScript> script = std::make_shared<StoreReviewScript>();
  std::function<std::unique_ptr<engine::StoreReviewService>()> defaultService;
  std::filesystem::path dataDir;
  std::unique_ptr<Application> app;
  GameManager* gm = nullptr;
};

// A count of 0 or none is measured against the first remote threshold, counts 1 and 2 against the
// stored next index, and other counts prompt no more. With count 1 and index 12, 12 stages started
// prompt and 11 do not; the stored 99 beside a count of 0 is ignored, so 4 stages are enough.
TEST_F(ReviewTest, WhichThresholdAppliesAfterHowManyPrompts) {
  // The requests fail here, so each case only shows whether a prompt was tried.
  script->request = Outcome::Fail;
  struct Case {
    const char* name;
    std::optional<int> prompts;  // "ReviewCounter"; none: absent
    std::optional<int> nextIndex;  // "ReviewNextGameIndex"
    int stagesStarted;
    bool prompted;
  } cases[] = {
      {"never asked, at the first remote threshold", std::nullopt, std::nullopt, 4, true},
      {"never asked, below it", std::nullopt, std::nullopt, 3, false},
      {"a stored 0 counts as never asked", 0, 99, 4, true},
      {"once asked: the stored next index, reached", 1, 12, 12, true},
      {"once asked: below the stored next index", 1, 12, 11, false},
      {"once asked, next index missing: 0", 1, std::nullopt, 0, true},
      {"twice asked: the stored next index", 2, 30, 31, true},
      {"three times asked: never again", 3, 0, 1000, false},
      {"a negative count: never", -1, 0, 1000, false},
  };
  // Each case swaps in an empty store of its own. The active store is set by address, so the
  // application's store must be back before `save` goes out of scope at the end of the loop body.
  engine::KeyValueStore* appStore = engine::ActiveStore();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::MemoryKeyValueStore save;
    engine::SetActiveStore(&save);
    if (c.prompts) save.SetInt("ReviewCounter", *c.prompts);
    if (c.nextIndex) save.SetInt("ReviewNextGameIndex", *c.nextIndex);
    Remote(4, 10, 20);
    // Has to follow the store swap, so that the stage count is written to this case's store and
    // not to the application's.
    StagesStarted(c.stagesStarted);
    // The script counts across all cases, so each case compares with the number before its own
    // menu entry.
    const int before = script->requests;
    EnterMainMenu();
    EXPECT_EQ(script->requests - before, c.prompted ? 1 : 0);
    engine::SetActiveStore(appStore);
  }
}

// Follows one save through all three prompts with thresholds 2, 3 and 4. The first comes at 2
// stages and stores 2 + 3 = 5, the second comes at 5 and stores 5 + 4 = 9, and the third stores
// nothing further. Both early prompts fall exactly on their threshold, so these numbers do not
// tell whether the sum starts from the stage count or from the old threshold.
TEST_F(ReviewTest, ThreePromptsAtTheRemoteThresholdsAndNoneAfter) {
  StagesStarted(100);
  EnterMainMenu();
  EXPECT_EQ(script->requests, 0) << "no prompts before the remote configuration is in";

  Remote(2, 3, 4);
  StagesStarted(1);
  EnterMainMenu();
  EXPECT_EQ(script->requests, 0);
  StagesStarted(2);
  // Entering the stage selection prompts just as the main menu does.
  gm->GoToState(AppState::StageSelection, true, 0);
  Run(0.1);
  EXPECT_EQ(Prefs::GetInt("ReviewCounter", 0), 1);
  EXPECT_EQ(Prefs::GetInt("ReviewNextGameIndex", 0), 5);
  EXPECT_TRUE(Logged("review_request_1"));

  // One short of the stored 5, so the request count stays at 1.
  StagesStarted(4);
  EnterMainMenu();
  EXPECT_EQ(script->requests, 1);
  StagesStarted(5);
  EnterMainMenu();
  EXPECT_EQ(Prefs::GetInt("ReviewCounter", 0), 2);
  EXPECT_EQ(Prefs::GetInt("ReviewNextGameIndex", 0), 9);
  EXPECT_TRUE(Logged("review_request_2"));

  // One past the stored 9: a threshold that was skipped over still counts as reached.
  StagesStarted(10);
  EnterMainMenu();
  EXPECT_EQ(Prefs::GetInt("ReviewCounter", 0), 3);
  EXPECT_EQ(Prefs::GetInt("ReviewNextGameIndex", 0), 9) << "no threshold after the third";
  EXPECT_TRUE(Logged("review_request_3"));

  StagesStarted(1000);
  EnterMainMenu();
  EXPECT_EQ(script->requests, 3);
  EXPECT_EQ(script->launches, 3);
  EXPECT_EQ(ReviewEvents(), 3);
}

// Until the platform reports a launched flow nothing is counted, and every later check tries again.
TEST_F(ReviewTest, AFailingOrLateServiceCountsNothingUntilAFlowIsLaunched) {
  // With a threshold of 1 and one stage started a prompt is due at every entry below, so a missing
  // request can come only from the state of the flow.
  Remote(1, 10, 20);
  StagesStarted(1);
  struct Case {
    const char* name;
    Outcome request, launch;
    int launches;  // per attempt
  } failures[] = {
      {"the request fails", Outcome::Fail, Outcome::Succeed, 0},
      {"the request gives nothing to launch", Outcome::SucceedWithoutInfo, Outcome::Succeed, 0},
      {"the launch fails", Outcome::Succeed, Outcome::Fail, 1},
  };
  for (const Case& c : failures) {
    SCOPED_TRACE(c.name);
    script->request = c.request;
    script->launch = c.launch;
    const int requests = script->requests, launches = script->launches;
    EnterMainMenu();
    // The second entry shows that a failed attempt leaves nothing behind that would block the next
    // one.
    EnterMainMenu();
    EXPECT_EQ(script->requests - requests, 2) << "a new attempt at each entry";
    // Only the last case gets as far as launching, so it adds 2 launches and the others add 0.
    EXPECT_EQ(script->launches - launches, 2 * c.launches);
    EXPECT_FALSE(Prefs::HasKey("ReviewCounter"));
    EXPECT_EQ(ReviewEvents(), 0);
  }

  // Late answers: the flow waits for them, and a check meanwhile starts no second flow.
  script->request = script->launch = Outcome::Pending;
  const int requests = script->requests;
  EnterMainMenu();
  EnterMainMenu();
  EXPECT_EQ(script->requests - requests, 1);
  // The first pending answer belongs to the request and the second, which appears once the first
  // has succeeded, to the launch.
  ASSERT_EQ(script->pending.size(), 1u);
  script->pending[0]->Succeed(engine::ReviewFlowInfo{"late"});
  Run(0.1);
  ASSERT_EQ(script->pending.size(), 2u) << "launched with the late information";
  // Having the information is not enough to count; the key appears after the launch itself has
  // succeeded.
  EXPECT_FALSE(Prefs::HasKey("ReviewCounter"));
  script->pending[1]->Succeed();
  Run(0.1);
  EXPECT_EQ(Prefs::GetInt("ReviewCounter", 0), 1);
  // One stage started plus the second threshold of 10.
  EXPECT_EQ(Prefs::GetInt("ReviewNextGameIndex", 0), 11);
  EXPECT_TRUE(Logged("review_request_1"));
}

// The game's own service on a desktop has no store to ask: prompts due change nothing.
TEST_F(ReviewTest, OnADesktopADuePromptChangesNothing) {
  // The fake was installed before the boot, so this works because the service is made later, when
  // a prompt is due; one made during the boot would show up in the script's requests below.
  AppServices::Get().makeStoreReview = defaultService;
  Remote(1, 10, 20);
  StagesStarted(5);
  EnterMainMenu();
  EnterMainMenu();
  EXPECT_EQ(script->requests, 0);
  EXPECT_FALSE(Prefs::HasKey("ReviewCounter"));
  EXPECT_FALSE(Prefs::HasKey("ReviewNextGameIndex"));
  EXPECT_EQ(ReviewEvents(), 0);
}

}  // namespace
