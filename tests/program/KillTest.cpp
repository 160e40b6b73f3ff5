// The game killed at random moments while it stores results never loses one it acknowledged.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <random>
#include <thread>

#include "engine/storage/SqliteKeyValueStore.h"
#include "program/ProgramRun.h"

namespace {

namespace fs = std::filesystem;

TEST(KillTest, EveryAcknowledgedResultSurvivesAHundredKills) {
  const fs::path data = fs::temp_directory_path() / ("rr-kill-test-" + std::to_string(getpid()));
  fs::remove_all(data);
  std::mt19937 random(std::random_device{}());
  std::uniform_int_distribution<int> delayMicros(0, 20'000);
  int acknowledgedTotal = 0;
  for (int round = 0; round < 100; ++round) {
    const std::string prefix = "Round " + std::to_string(round) + " ";
    long acknowledged = 0;
    {
      rr::test::RunningProgram run({"store-results", "--data-dir", data.string(), "--prefix", prefix});
      // The kill lands at a random moment once storing has begun.
      std::string line;
      ASSERT_TRUE(run.ReadLine(line));
      ASSERT_EQ(line, "stored 1");
      acknowledged = 1;
      std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(random)));
      run.Kill(SIGKILL);
      // Lines already written were acknowledged before the kill.
      while (run.ReadLine(line)) {
        ASSERT_EQ(line, "stored " + std::to_string(acknowledged + 1));
        ++acknowledged;
      }
      ASSERT_EQ(run.Wait(), SIGKILL);
    }
    auto store = engine::SqliteKeyValueStore::Open(data / "prefs.sqlite");
    ASSERT_TRUE(store->IsPersistent()) << "round " << round;
    ASSERT_EQ(store->Fault(), engine::StoreFault::None);
    for (long n = 1; n <= acknowledged; ++n) {
      ASSERT_EQ(store->GetInt(prefix + std::to_string(n)), n) << "round " << round << ", result " << n;
    }
    acknowledgedTotal += static_cast<int>(acknowledged);
  }
  // Most kills came after more than the first result.
  EXPECT_GT(acknowledgedTotal, 200);
  std::error_code ec;
  fs::remove_all(data, ec);
}

}  // namespace
