// Soak: every stage's demo played over and over in one process; memory must not keep growing.
// Long (minutes for a thousand rounds), so it runs only as the "soak" CTest label with
// RR_SOAK_ROUNDS set (`make soak`); the ordinary run skips it.
#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "config/DataLists.h"
#include "gameplay/BootedApp.h"
#include "StageVerifier.h"

namespace {

struct Memory {
  long heapBytes = 0;      // in use by the allocator
  long residentBytes = 0;  // of the whole process
};

Memory Measure() {
  Memory m;
  m.heapBytes = static_cast<long>(mallinfo2().uordblks);
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  m.residentBytes = resident * sysconf(_SC_PAGESIZE);
  return m;
}

TEST(SoakTest, DISABLED_EveryStageDemoOverAndOverKeepsMemoryFlat) {
  const char* rounds = std::getenv("RR_SOAK_ROUNDS");
  if (!rounds) GTEST_SKIP() << "set RR_SOAK_ROUNDS (make soak) to run it";
  const int count = std::atoi(rounds);
  ASSERT_GT(count, 1);
  rr_test::BootedApp booted({}, "rr-soak-");
  const size_t stages = rr::DataLists::GetSettings()->AttackStages.size();
  ASSERT_GT(stages, 0u);
  auto playAll = [&] {
    for (size_t i = 0; i < stages; ++i) {
      rr::ChooseStage(*booted.app, i);
      ASSERT_TRUE(rr::PlayDemo(*booted.app).goal) << "stage " << i;
    }
  };
  // The first round fills the caches every later one reuses.
  playAll();
  malloc_trim(0);
  const Memory start = Measure();
  for (int round = 1; round < count; ++round) playAll();
  malloc_trim(0);
  const Memory end = Measure();
  std::printf("soak: %d rounds of %zu demos; heap %.1f -> %.1f MB, resident %.1f -> %.1f MB\n", count, stages,
              start.heapBytes / 1e6, end.heapBytes / 1e6, start.residentBytes / 1e6, end.residentBytes / 1e6);
  // A few MB for the save, the analytics file's rotation and allocator slack; a leak of even a
  // kilobyte a demo passes this over a thousand rounds.
  constexpr long kBound = 8 << 20;
  EXPECT_LT(end.heapBytes - start.heapBytes, kBound);
  EXPECT_LT(end.residentBytes - start.residentBytes, kBound);
}

}  // namespace
