// A save another program holds when the game starts: the game plays from nothing meanwhile and,
// once the save is free, takes in its progress and language and goes on from there.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "Application.h"
#include "core/Prefs.h"
#include "engine/storage/SqliteKeyValueStore.h"
#include "flow/GameManager.h"
#include "localization/Localization.h"

using namespace rr;

namespace {

TEST(LateSaveTest, SaveFreedAfterStartIsTakenInAndCountedOnFrom) {
  const auto dataDir = std::filesystem::temp_directory_path() / ("rr-late-save-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dataDir);
  // The same path the Application derives from dataDir, so the store written here is the one the
  // app opens below.
  const auto file = Application::SaveFile(dataDir);
  {
    auto save = engine::SqliteKeyValueStore::Open(file);
    save->SetInt(Prefs::STAGE_COUNTER, 10);
    save->SetString(Prefs::LANGUAGE, Localization::RUSSIAN_LANGUAGE);
  }
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
  // The transaction is left open on purpose of the test: it is neither committed nor rolled back
  // here, so this connection keeps its lock while the app boots.
  ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; DELETE FROM prefs WHERE key = ''",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  {
    Application app({{}, dataDir});
    app.Boot();
    app.RunHeadless(0.2);
    GameManager* gm = GameManager::Instance();
    ASSERT_NE(gm, nullptr);
    EXPECT_EQ(gm->GetStageCounter(), 0);
    EXPECT_EQ(Localization::Instance().Language(), Localization::DEFAULT_LANGUAGE);

    // Closing the connection rolls back its open transaction and frees the lock, so the 10 and the
    // language written above are still in the file.
    sqlite3_close(other);
    // Waits at most 100 rounds of 50 ms real sleep, about five seconds, and stops as soon as the
    // counter reads 10.
    for (int i = 0; i < 100 && gm->GetStageCounter() != 10; ++i) {
      app.RunHeadless(0.05);
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(gm->GetStageCounter(), 10);
    EXPECT_EQ(Localization::Instance().Language(), Localization::RUSSIAN_LANGUAGE);
    gm->SaveStageCounter();
    Localization::Instance().SetLanguage(Localization::DEFAULT_LANGUAGE, false);
  }
  // Read through a new store once the app is gone. A 0 here would mean the start from nothing had
  // overwritten the saved progress.
  EXPECT_EQ(engine::SqliteKeyValueStore::Open(file)->GetInt(Prefs::STAGE_COUNTER), 10);
  std::filesystem::remove_all(dataDir);
}

}  // namespace
