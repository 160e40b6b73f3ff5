/*
 * Checks that Prefs hands values straight to the active engine::KeyValueStore, and that a read
 * gives the caller's default when the key is absent, holds another type or no store is set. The
 * fixture makes its own memory store active around each of its tests. Those tests also use the
 * store directly, beside going through Prefs, so matching mistakes in a setter and its getter
 * cannot cancel out. The last two tests need no store: they cover the key names and how a
 * placeholder in them is filled.
 */
#include "core/Prefs.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "engine/storage/KeyValueStore.h"
#include "engine/storage/MemoryKeyValueStore.h"

namespace {

using rr::Prefs;

// Installs a fresh memory store as the active one for the test.
class PrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The active store is global, so the one found here is kept for TearDown to put back.
    previous = engine::ActiveStore();
    engine::SetActiveStore(&store);
  }
  // The store member dies with the fixture; left active, it would leave a dangling pointer for
  // later tests.
  void TearDown() override { engine::SetActiveStore(previous); }

  engine::MemoryKeyValueStore store;
  engine::KeyValueStore* previous = nullptr;
};

TEST_F(PrefsTest, ValuesGoToTheActiveStoreUnchanged) {
  Prefs::SetInt("StageCounter", -3);
  Prefs::SetFloat("Volume", 7.25f);
  Prefs::SetString("Language", "pt-BR");
  Prefs::SetBool("IsViewedDemo", true);
  Prefs::SetBool("Muted", false);

  EXPECT_EQ(store.GetInt("StageCounter"), -3);
  EXPECT_EQ(store.GetFloat("Volume"), 7.25f);
  EXPECT_EQ(store.GetString("Language"), "pt-BR");
  // A bool is kept as the integer 1 or 0, so it is read back here with GetInt.
  EXPECT_EQ(store.GetInt("IsViewedDemo"), 1);
  EXPECT_EQ(store.GetInt("Muted"), 0);

  // Out-of-range numbers are not clamped or repaired on the way back.
  store.SetInt("Stage Stars 2", 99);
  store.SetInt("Hint 4", std::numeric_limits<int>::min());
  EXPECT_EQ(Prefs::GetInt("StageCounter", 0), -3);
  EXPECT_EQ(Prefs::GetInt("Stage Stars 2", 0), 99);
  EXPECT_EQ(Prefs::GetInt("Hint 4", 0), std::numeric_limits<int>::min());
  EXPECT_EQ(Prefs::GetFloat("Volume", 0.0f), 7.25f);
  EXPECT_EQ(Prefs::GetString("Language", "en"), "pt-BR");
  // Both defaults are the opposite of the stored value, so falling back to the default would fail.
  EXPECT_TRUE(Prefs::GetBool("IsViewedDemo", false));
  EXPECT_FALSE(Prefs::GetBool("Muted", true));
}

// An integer under the key decides the result by itself: 1 is true and the others tried are false,
// so a stored 2 reads false even with a default of true. The default counts only when no integer
// is there.
TEST_F(PrefsTest, GetBoolIsTrueOnlyForAStoredOne) {
  struct Case {
    const char* what;
    void (*store)(engine::KeyValueStore&);
    bool expectedWithDefaultFalse;
    bool expectedWithDefaultTrue;
  };
  const Case cases[] = {
      {"absent", [](engine::KeyValueStore&) {}, false, true},
      {"int 1", [](engine::KeyValueStore& s) { s.SetInt("k", 1); }, true, true},
      {"int 0", [](engine::KeyValueStore& s) { s.SetInt("k", 0); }, false, false},
      {"int 2", [](engine::KeyValueStore& s) { s.SetInt("k", 2); }, false, false},
      {"int -1", [](engine::KeyValueStore& s) { s.SetInt("k", -1); }, false, false},
      // Not an integer at all: the key reads like a missing one.
      {"string \"1\"", [](engine::KeyValueStore& s) { s.SetString("k", "1"); }, false, true},
      {"float 1", [](engine::KeyValueStore& s) { s.SetFloat("k", 1.0f); }, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new store for each case keeps the "k" of one case out of the next.
    engine::MemoryKeyValueStore fresh;
    engine::SetActiveStore(&fresh);
    c.store(fresh);
    EXPECT_EQ(Prefs::GetBool("k", false), c.expectedWithDefaultFalse);
    EXPECT_EQ(Prefs::GetBool("k", true), c.expectedWithDefaultTrue);
  }
  // The last case's store is already destroyed, so the active pointer must leave it before
  // anything else uses Prefs.
  engine::SetActiveStore(&store);
}

TEST_F(PrefsTest, KeyOfAnotherTypeOrAbsentReadsTheDefault) {
  store.SetString("Stage Stars 1", "3");
  store.SetInt("Language", 5);
  store.SetInt("Volume", 1);

  EXPECT_EQ(Prefs::GetInt("Stage Stars 1", -1), -1);
  EXPECT_EQ(Prefs::GetString("Language", "en"), "en");
  // The integer 1 is not converted to 1.0f, just as the string "3" above is not parsed as a
  // number.
  EXPECT_EQ(Prefs::GetFloat("Volume", 0.75f), 0.75f);

  EXPECT_EQ(Prefs::GetInt("absent", 42), 42);
  EXPECT_EQ(Prefs::GetFloat("absent", 0.5f), 0.5f);
  EXPECT_EQ(Prefs::GetString("absent", "default"), "default");
}

TEST_F(PrefsTest, WithoutAStoreReadsGiveDefaultsAndWritesAreDropped) {
  engine::SetActiveStore(nullptr);
  Prefs::SetInt("StageCounter", 4);
  Prefs::SetFloat("Volume", 0.1f);
  Prefs::SetString("Language", "fr");
  Prefs::SetBool("IsViewedDemo", true);
  EXPECT_EQ(Prefs::GetInt("StageCounter", 9), 9);
  EXPECT_EQ(Prefs::GetFloat("Volume", 0.9f), 0.9f);
  EXPECT_EQ(Prefs::GetString("Language", "en"), "en");
  EXPECT_FALSE(Prefs::GetBool("IsViewedDemo", false));

  // The fixture's store comes back to show that the writes were neither sent to it nor held until
  // a store appeared.
  engine::SetActiveStore(&store);
  EXPECT_FALSE(store.HasKey("StageCounter"));
  EXPECT_FALSE(store.HasKey("Volume"));
  EXPECT_FALSE(store.HasKey("Language"));
  EXPECT_FALSE(store.HasKey("IsViewedDemo"));
}

// Existing save files use these exact names; a typo silently drops progress.
TEST(PrefsKeys, MatchTheSaveFormat) {
  // The text is what counts, not the constant's name: REVIEW_NEXT_STAGE_INDEX maps to
  // "ReviewNextGameIndex".
  const std::pair<const char*, const char*> keys[] = {
      {Prefs::LANGUAGE, "Language"},
      {Prefs::PLAYER_COMMAND, "Player Command"},
      {Prefs::OPPONENT_COMMAND, "Opponent Command"},
      {Prefs::STAGE_STARS, "Stage Stars {0}"},
      {Prefs::STAGE_BONUS, "Stage Bonus {0}"},
      {Prefs::HINT, "Hint {0}"},
      {Prefs::REVIEW_COUNTER, "ReviewCounter"},
      {Prefs::REVIEW_NEXT_STAGE_INDEX, "ReviewNextGameIndex"},
      {Prefs::STAGE_COUNTER, "StageCounter"},
      {Prefs::IS_VIEWED_DEMO, "IsViewedDemo"},
  };
  // EXPECT_STREQ compares the characters; EXPECT_EQ would compare the two pointers.
  for (const auto& [actual, expected] : keys) EXPECT_STREQ(actual, expected);
}

TEST(PrefsFormat, FillsThePlaceholder) {
  struct Case {
    const char* format;
    std::string value;
    std::string expected;
  };
  // Each {0} is replaced, so "{0}-{0}" with "ab" gives "ab-ab"; a format without one comes back as
  // it is and the value is ignored.
  const Case cases[] = {
      {Prefs::STAGE_STARS, "7", "Stage Stars 7"},
      {Prefs::HINT, "120", "Hint 120"},
      {Prefs::STAGE_BONUS, "", "Stage Bonus "},
      {Prefs::LANGUAGE, "7", "Language"},
      {"{0}-{0}", "ab", "ab-ab"},
      // A value containing the placeholder is not expanded again.
      {"Hint {0}", "{0}", "Hint {0}"},
  };
  for (const auto& c : cases) EXPECT_EQ(Prefs::Format(c.format, c.value), c.expected) << c.format;
}

}  // namespace
