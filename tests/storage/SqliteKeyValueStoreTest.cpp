/*
 * Puts the SQLite key-value store through kills, damage, locks, missing rights and full disks,
 * using real files in a throwaway folder. As a rule a save is built by a store or by raw SQL,
 * spoiled or blocked, opened again, and then compared with what the store returns, what lies on
 * disk and what was logged. Closing is part of the procedure: a store or raw connection leaves its
 * scope before the file is damaged or reopened, unless the open handle is itself the point. Tables
 * of parameters hold the kinds of damage and fault, so a new case is a new row. The last tests
 * hold the memory store and the SQLite store to one contract.
 */
#include "engine/storage/SqliteKeyValueStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cmath>
#include <cstdint>
#include <optional>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include "core/Prefs.h"
#include "engine/core/Log.h"
#include "engine/storage/MemoryKeyValueStore.h"

namespace {

namespace fs = std::filesystem;
using engine::KeyValueStore;
using engine::MemoryKeyValueStore;
using engine::SqliteKeyValueStore;

// Owns one folder for the life of a test. Anything that keeps the folder busy, such as a mount,
// has to be gone before the destructor runs.
class TempDir {
 public:
  TempDir() {
    static int counter = 0;
    // The process id separates test programs running side by side, the counter separates folders
    // within one process, and the random number separates this run from leftovers of an earlier
    // one with a reused id.
    path_ = fs::temp_directory_path() / ("rr-storage-test-" + std::to_string(getpid()) + "-" +
                                         std::to_string(++counter) + "-" + std::to_string(std::random_device{}()));
    fs::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    // A test may have taken rights away, and a folder without write permission cannot be emptied.
    // This restores the top folder alone; tests that restrict a nested folder put its rights back
    // themselves. Passing `ec` keeps both calls from throwing out of a destructor.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
  }
  // A copy would delete the folder while the first object still uses it.
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Collects every line logged while it is alive.
class LogCapture {
 public:
  LogCapture() {
    // The callback holds `this`, so the object must stay at its address until the destructor
    // unsubscribes; that is why copying is deleted below.
    id_ = engine::Logger::Subscribe([this](engine::LogLevel level, const std::string& message, const std::string&) {
      lines_.emplace_back(level, message);
    });
  }
  ~LogCapture() { engine::Logger::Unsubscribe(id_); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  // True when one error line contains every one of `parts`.
  bool HasError(const std::vector<std::string>& parts) const {
    for (const auto& [level, message] : lines_) {
      if (level != engine::LogLevel::Error) continue;
      bool all = true;
      // The parts have to meet in one line: a path in one error and a key in another do not count.
      // With an empty list any error line matches.
      for (const auto& part : parts) all = all && message.find(part) != std::string::npos;
      if (all) return true;
    }
    return false;
  }
  int ErrorCount() const {
    int count = 0;
    for (const auto& line : lines_) count += line.first == engine::LogLevel::Error;
    return count;
  }

 private:
  int id_;
  std::vector<std::pair<engine::LogLevel, std::string>> lines_;
};

std::string ReadBytes(const fs::path& file) {
  // A file that does not exist gives an empty string, because both iterators then compare equal at
  // once. The bad-file test relies on this for saves that have no WAL.
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& file, const std::string& bytes) {
  // Binary mode keeps the bytes exact and truncation drops the old content. The parent folder must
  // exist, since a stream does not create it.
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Files next to `file` whose names start with "<name>.corrupt-", main files only.
std::vector<fs::path> AsideFiles(const fs::path& file) {
  std::vector<fs::path> found;
  const std::string prefix = file.filename().string() + ".corrupt-";
  for (const auto& entry : fs::directory_iterator(file.parent_path())) {
    std::string name = entry.path().filename().string();
    // The WAL and index files moved along with a save are left out, so one incident counts as one
    // file.
    if (name.starts_with(prefix) && !name.ends_with("-wal") && !name.ends_with("-shm")) found.push_back(entry.path());
  }
  return found;
}

// Direct access to a database file, for building and inspecting files by hand.
class RawDb {
 public:
  explicit RawDb(const fs::path& file) {
    // SQLite creates a missing file here but not missing folders. It also hands back a handle when
    // opening fails, which is why the destructor closes without a check.
    if (sqlite3_open(file.c_str(), &db_) != SQLITE_OK) ADD_FAILURE() << "cannot open " << file;
  }
  ~RawDb() { sqlite3_close(db_); }
  RawDb(const RawDb&) = delete;
  RawDb& operator=(const RawDb&) = delete;

  void Exec(const std::string& sql) {
    char* error = nullptr;
    // Runs all statements in the string, in order, and stops at the first that fails; statements
    // before it keep their effect.
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
      ADD_FAILURE() << sql << ": " << (error ? error : "?");
    }
    sqlite3_free(error);
  }
  // Each row's columns as text (NUL bytes kept).
  std::vector<std::vector<std::string>> Rows(const std::string& sql) {
    std::vector<std::vector<std::string>> rows;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
      ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db_);
      return rows;
    }
    while (sqlite3_step(statement) == SQLITE_ROW) {
      auto& row = rows.emplace_back();
      for (int i = 0; i < sqlite3_column_count(statement); ++i) {
        // The text must be fetched before the byte count, because fetching it may convert the
        // value and so change its length. The explicit length keeps NUL bytes that a plain C
        // string would end at; a NULL column becomes an empty string.
        auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, i));
        row.emplace_back(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(statement, i)));
      }
    }
    sqlite3_finalize(statement);
    return rows;
  }

 private:
  sqlite3* db_ = nullptr;
};

class SqliteStoreTest : public ::testing::Test {
 protected:
  TempDir dir;
  // Uses `dir`, so it must stay declared after it. The two folders in between do not exist yet:
  // tests that open a store straight away expect it to create them, and tests that write the file
  // by hand create them first.
  fs::path file = dir.path() / "profile" / "saves" / "prefs.db";
};

TEST_F(SqliteStoreTest, ValuesOfEveryTypeSurviveReopening) {
  // The limits of the type catch storage that is narrower than 32 bits or loses the sign.
  const std::vector<std::pair<std::string, int32_t>> ints = {
      {"zero", 0}, {"negative", -7}, {"min", std::numeric_limits<int32_t>::min()},
      {"max", std::numeric_limits<int32_t>::max()}};
  // Exact comparison is right here: a float widened to SQLite's 8-byte real and narrowed again
  // gives the same float, even for 0.1f or the smallest denormal.
  const std::vector<std::pair<std::string, float>> floats = {
      {"tenth", 0.1f}, {"negative", -1234.5678f}, {"tiny", std::numeric_limits<float>::denorm_min()},
      {"huge", std::numeric_limits<float>::max()}, {"infinite", -std::numeric_limits<float>::infinity()}};
  // The string with a NUL is built with its length of 3; from the literal alone it would end after
  // the first letter.
  const std::vector<std::pair<std::string, std::string>> strings = {
      {"empty", ""}, {"unicode", "Brücke ✓ 日本語"}, {"nul inside", std::string("a\0b", 3)},
      {"long", std::string(100'000, 'x')}};

  auto check = [&](const KeyValueStore& store) {
    // The prefixes keep the types apart. "negative" is both an int and a float, and one key holds
    // one typed value, so without them the later write would replace the earlier.
    for (const auto& [key, value] : ints) EXPECT_EQ(store.GetInt("i " + key), value) << key;
    for (const auto& [key, value] : floats) EXPECT_EQ(store.GetFloat("f " + key), value) << key;
    for (const auto& [key, value] : strings) EXPECT_EQ(store.GetString("s " + key), value) << key;
    // SQLite turns a bound NaN into NULL; it must still come back as a NaN float.
    auto nan = store.GetFloat("f nan");
    // An ASSERT leaves just this lambda, not the test, and needs it to return void.
    ASSERT_TRUE(nan.has_value());
    EXPECT_TRUE(std::isnan(*nan));
  };

  {
    auto store = SqliteKeyValueStore::Open(file);
    ASSERT_TRUE(store->IsPersistent());
    for (const auto& [key, value] : ints) store->SetInt("i " + key, value);
    for (const auto& [key, value] : floats) store->SetFloat("f " + key, value);
    for (const auto& [key, value] : strings) store->SetString("s " + key, value);
    store->SetFloat("f nan", std::numeric_limits<float>::quiet_NaN());
    // Checked once on the live store and again after reopening, so a failure tells a wrong answer
    // in memory from a wrong value on disk.
    check(*store);
  }
  ASSERT_TRUE(fs::is_regular_file(file));
  auto reopened = SqliteKeyValueStore::Open(file);
  EXPECT_TRUE(reopened->IsPersistent());
  check(*reopened);
}

TEST_F(SqliteStoreTest, ValueSetJustBeforeAKillIsThereAtNextStart) {
  // The store lives in a child process so that it can die without running its destructor. Whatever
  // the parent finds afterwards was written by the setters themselves, not by a tidy close.
  pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    auto store = SqliteKeyValueStore::Open(file);
    for (int i = 1; i <= 20; ++i) store->SetInt("StageCounter", i);
    store->SetString("Language", "fi");
    store->SetInt("Stage Stars 4", 3);
    // SIGKILL cannot be caught, so no cleanup runs. Data already handed to the kernel outlives the
    // process, so this covers a killed game and not a power cut.
    raise(SIGKILL);
    _exit(0);  // not reached
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // Makes sure the child reached its own kill. Had it crashed or exited earlier, the checks below
  // would blame the store for values that were never set.
  ASSERT_TRUE(WIFSIGNALED(status));
  ASSERT_EQ(WTERMSIG(status), SIGKILL);

  LogCapture log;
  auto store = SqliteKeyValueStore::Open(file);
  EXPECT_TRUE(store->IsPersistent());
  EXPECT_EQ(store->GetInt("StageCounter"), 20);
  EXPECT_EQ(store->GetString("Language"), "fi");
  EXPECT_EQ(store->GetInt("Stage Stars 4"), 3);
  // Picking up after a kill is ordinary work: no error is logged and the save is not treated as
  // damaged.
  EXPECT_EQ(log.ErrorCount(), 0);
  EXPECT_TRUE(AsideFiles(file).empty());
}

TEST_F(SqliteStoreTest, KeysAndValuesAreStoredLiterally) {
  // The keys hold SQL quoting, a statement separator, LIKE wildcards, a parameter marker and the
  // empty key. "a" stands beside "a, NUL, b" so that a key cut at the NUL would fall onto the
  // other's row and leave nine stored keys, not ten.
  const std::vector<std::string> keys = {
      "it's",
      "\"quoted\"",
      "x'); DROP TABLE prefs; --",
      "a; b; c",
      "100%_done",
      "?1",
      "Stage Stars {0}",
      "",
      "a",
      std::string("a\0b", 3),
  };
  {
    auto store = SqliteKeyValueStore::Open(file);
    for (const auto& key : keys) store->SetString(key, "value of " + key + "'; --");
  }
  {
    // Reads the table without the store, so an escaping scheme that the store applied and undid by
    // itself would still show up.
    RawDb raw(file);
    std::set<std::string> stored;
    for (const auto& row : raw.Rows("SELECT key FROM prefs")) stored.insert(row.at(0));
    EXPECT_EQ(stored, std::set<std::string>(keys.begin(), keys.end()));
  }
  auto store = SqliteKeyValueStore::Open(file);
  for (const auto& key : keys) EXPECT_EQ(store->GetString(key), "value of " + key + "'; --") << key;
  // A prefix of a stored key and a stored key in the other case are both absent: lookup is exact
  // and case sensitive.
  EXPECT_FALSE(store->HasKey("it"));
  EXPECT_FALSE(store->HasKey("A"));
}

// Ways a save file goes bad. Each returns nothing; the test reads the bytes back.
struct BadFile {
  // Becomes the last part of the test's name, where GoogleTest accepts letters, digits and
  // underscores but no spaces.
  const char* name;
  std::function<void(const fs::path&)> make;
};

// GoogleTest finds this by argument type and prints the name on failure; otherwise it would print
// the raw bytes of the struct.
void PrintTo(const BadFile& bad, std::ostream* os) { *os << bad.name; }

const BadFile kBadFiles[] = {
    {"Garbage",
     [](const fs::path& file) {
       // A fixed seed gives the same 8192 bytes on every run, so a failure can be repeated.
       std::mt19937 random(42);
       std::string bytes(8192, '\0');
       for (char& c : bytes) c = static_cast<char>(random());
       WriteBytes(file, bytes);
     }},
    {"ShortText", [](const fs::path& file) { WriteBytes(file, "Stage Stars 1 = 3\n"); }},
    {"TruncatedDatabase",
     [](const fs::path& file) {
       {
         auto store = SqliteKeyValueStore::Open(file);
         // 400 values of 200 characters make about 80 KB, enough pages for the cut below to go
         // through the rows.
         for (int i = 0; i < 400; ++i) store->SetString("Hint " + std::to_string(i), std::string(200, 'h'));
       }
       // Closing the last connection merges the WAL into the file and removes it. If one remained,
       // the cut file could be completed from it and the case would test something else.
       ASSERT_FALSE(fs::exists(file.native() + "-wal"));
       // The extra 100 bytes make the cut fall inside a page. With 24 pages of 4096 bytes, 98304
       // becomes 49252: twelve whole pages and a fragment.
       fs::resize_file(file, fs::file_size(file) / 2 + 100);
     }},
    // A valid WAL next to a damaged file must move with it, or the new
    // database would replay the old one's pages.
    {"DamagedDatabaseWithItsWal",
     [](const fs::path& file) {
       const fs::path wal = file.native() + "-wal";
       std::string database, log;
       {
         RawDb raw(file);
         // Puts 400 rows into the main file, empties the WAL into it, switches automatic merging
         // off, and then adds one row that exists in the WAL alone.
         raw.Exec(
             "PRAGMA journal_mode = WAL;"
             "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value) WITHOUT ROWID;"
             "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 399)"
             "  INSERT INTO prefs SELECT 'Hint ' || i, 'string', printf('%.200c', 'h') FROM n;"
             "PRAGMA wal_checkpoint(TRUNCATE);"
             "PRAGMA wal_autocheckpoint = 0;"
             "INSERT INTO prefs VALUES ('Stage Stars 1', 'int', 3)");
         // Both files are copied while the connection is open, because closing it would merge and
         // delete the WAL. They are written back after the close, which leaves the pair as a
         // killed run would.
         database = ReadBytes(file);
         log = ReadBytes(wal);
       }
       ASSERT_FALSE(log.empty());
       // Clobber a page from the middle: old "Hint" rows the WAL does not cover.
       const size_t page = 4096, middle = database.size() / page / 2;
       // Page indexes count from zero here. Index 0 holds the header and schema and index 1 the
       // table's root; damage beyond them leaves a database that still opens but fails when the
       // rows are read.
       ASSERT_GT(middle, 1u);
       // With 24 pages the middle index is 12, so bytes 49152 to 53247 are overwritten and the
       // file keeps its length.
       database.replace(middle * page, page, std::string(page, '\xA5'));
       WriteBytes(file, database);
       WriteBytes(wal, log);
     }},
    {"ForeignTableOfTheSameName",
     [](const fs::path& file) {
       RawDb raw(file);
       // A healthy SQLite file whose `prefs` table has none of the columns the store's own table
       // uses, so being readable is not enough to be accepted.
       raw.Exec("CREATE TABLE prefs (name TEXT, score INTEGER); INSERT INTO prefs VALUES ('me', 9000)");
     }},
    {"TableWithoutUniqueKey",
     [](const fs::path& file) {
       RawDb raw(file);
       // The column names match but nothing makes `key` unique, so the table could hold one key
       // twice. Its row is readable, and the test accepts it being carried over.
       raw.Exec("CREATE TABLE prefs (key TEXT, kind TEXT, value); INSERT INTO prefs VALUES ('k', 'int', 1)");
     }},
};

class SqliteBadFileTest : public SqliteStoreTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(SqliteBadFileTest, IsMovedAsideIntactAndAFreshStoreStartsWithWhatIsReadable) {
  fs::create_directories(file.parent_path());
  GetParam().make(file);
  const fs::path wal = file.native() + "-wal";
  // The bytes are taken before opening, since opening moves the file away and puts a new one in
  // its place.
  const std::string original = ReadBytes(file);
  const bool hadWal = fs::exists(wal);
  const std::string originalWal = ReadBytes(wal);
  // Also stops the test when the damage step failed without leaving a file, as an ASSERT inside
  // that step does not end the test.
  ASSERT_FALSE(original.empty());

  LogCapture log;
  {
    auto store = SqliteKeyValueStore::Open(file);
    EXPECT_TRUE(store->IsPersistent());
    EXPECT_EQ(store->Fault(), engine::StoreFault::None);
    // Whatever was carried over is what the damaged file held.
    if (store->HasKey("k")) {
      EXPECT_EQ(store->GetInt("k"), 1);
    }
    // Rows are checked if present but not required, because how many survive depends on the
    // damage: garbage yields none, a spoiled page most of them. What must not happen is a row with
    // a wrong value.
    for (int i = 0; i < 400; ++i) {
      const std::string key = "Hint " + std::to_string(i);
      if (store->HasKey(key)) {
        EXPECT_EQ(store->GetString(key), std::string(200, 'h')) << key;
      }
    }
    store->SetInt("StageCounter", 5);
  }

  auto aside = AsideFiles(file);
  ASSERT_EQ(aside.size(), 1u);
  // Not EXPECT_EQ: a mismatch would print kilobytes of binary.
  EXPECT_TRUE(ReadBytes(aside[0]) == original) << "the moved file differs from the original";
  // One error line has to name both the save and the place it went, so that a player or maintainer
  // can find the old file.
  EXPECT_TRUE(log.HasError({file.string(), aside[0].string()}));
  if (hadWal) {
    EXPECT_TRUE(ReadBytes(aside[0].native() + "-wal") == originalWal) << "the WAL was not moved with it";
  }

  auto reopened = SqliteKeyValueStore::Open(file);
  EXPECT_TRUE(reopened->IsPersistent());
  EXPECT_EQ(reopened->GetInt("StageCounter"), 5);
  // The fresh store must be accepted at the next start. The log still listens here, so the one
  // error counted below covers both openings.
  EXPECT_EQ(AsideFiles(file).size(), 1u);
  EXPECT_EQ(log.ErrorCount(), 1);
}

// The empty first argument leaves out the prefix. The generator names each test after its table
// entry, so the names must be unique within the table.
INSTANTIATE_TEST_SUITE_P(, SqliteBadFileTest, ::testing::ValuesIn(kBadFiles),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SqliteStoreTest, UsableFilesWithoutOurTableAreKept) {
  // The database with the foreign table must stay last: each round deletes the folder, and the
  // check after the loop looks for that table's row in what the final round left.
  const std::pair<const char*, std::function<void()>> cases[] = {
      {"empty file", [&] { WriteBytes(file, ""); }},
      {"database of other tables",
       [&] {
         RawDb raw(file);
         raw.Exec("CREATE TABLE notes (text TEXT); INSERT INTO notes VALUES ('keep me')");
       }},
  };
  for (const auto& [name, make] : cases) {
    SCOPED_TRACE(name);
    fs::remove_all(file.parent_path());
    fs::create_directories(file.parent_path());
    make();

    LogCapture log;
    {
      auto store = SqliteKeyValueStore::Open(file);
      EXPECT_TRUE(store->IsPersistent());
      store->SetInt("StageCounter", 2);
    }
    EXPECT_EQ(log.ErrorCount(), 0);
    EXPECT_TRUE(AsideFiles(file).empty());
    // Reopening proves the value went to the file and was not just held in memory.
    EXPECT_EQ(SqliteKeyValueStore::Open(file)->GetInt("StageCounter"), 2);
  }
  RawDb raw(file);
  // The store added its own table beside the existing one and left the foreign row alone.
  EXPECT_EQ(raw.Rows("SELECT text FROM notes"), (std::vector<std::vector<std::string>>{{"keep me"}}));
}

TEST_F(SqliteStoreTest, SecondCorruptionDoesNotOverwriteTheFirstCopy) {
  fs::create_directories(file.parent_path());
  WriteBytes(file, "first broken save");
  // The returned store is a temporary that closes at the end of the statement, so the next write
  // replaces a file nobody holds open.
  SqliteKeyValueStore::Open(file);
  WriteBytes(file, "second broken save");
  SqliteKeyValueStore::Open(file);

  // A multiset, so that one content kept twice would not pass for two different copies. The
  // openings follow each other within moments, so the chosen names must differ even then.
  std::multiset<std::string> contents;
  for (const auto& aside : AsideFiles(file)) contents.insert(ReadBytes(aside));
  EXPECT_EQ(contents, (std::multiset<std::string>{"first broken save", "second broken save"}));
}

TEST_F(SqliteStoreTest, WithNoUsableLocationValuesLiveInMemory) {
  const fs::path blocker = dir.path() / "blocker";
  WriteBytes(blocker, "a file where a directory should be");
  // Two kinds of unusable place: a path whose parent is a file, so no folder can be made, and a
  // path that is itself a folder. The child inside keeps that folder from being removable as an
  // empty one.
  const fs::path directory = dir.path() / "prefs.db";
  fs::create_directories(directory / "inside");
  const fs::path files[] = {blocker / "prefs.db", directory};

  for (const auto& path : files) {
    SCOPED_TRACE(path.string());
    LogCapture log;
    auto store = SqliteKeyValueStore::Open(path);
    EXPECT_FALSE(store->IsPersistent());
    EXPECT_TRUE(log.HasError({path.string()}));
    store->SetInt("StageCounter", 8);
    store->SetString("Language", "de");
    EXPECT_EQ(store->GetInt("StageCounter"), 8);
    EXPECT_EQ(store->GetString("Language"), "de");
    // The memory fallback keeps the typed rule: a key holding a string has no int value.
    EXPECT_EQ(store->GetInt("Language"), std::nullopt);
  }
  // Falling back must not clear the obstacle out of the way; the blocking file and folder are
  // somebody's data.
  EXPECT_EQ(ReadBytes(blocker), "a file where a directory should be");
  EXPECT_TRUE(fs::is_directory(directory / "inside"));
  EXPECT_TRUE(AsideFiles(directory).empty());
}

TEST_F(SqliteStoreTest, CorruptFileInReadOnlyDirectoryIsLeftAndValuesLiveInMemory) {
  if (geteuid() == 0) GTEST_SKIP() << "root ignores directory permissions";
  fs::create_directories(file.parent_path());
  WriteBytes(file, "broken save");
  // Without write permission on the folder the file can be read but not renamed, so moving it
  // aside fails.
  fs::permissions(file.parent_path(), fs::perms::owner_read | fs::perms::owner_exec);

  LogCapture log;
  auto store = SqliteKeyValueStore::Open(file);
  // Restored right after opening, before the checks, so that cleanup works however they turn out.
  // The store settled on memory while opening and stays there.
  fs::permissions(file.parent_path(), fs::perms::owner_all);
  EXPECT_FALSE(store->IsPersistent());
  EXPECT_TRUE(log.HasError({file.string()}));
  store->SetFloat("Volume", 0.5f);
  EXPECT_EQ(store->GetFloat("Volume"), 0.5f);
  EXPECT_EQ(ReadBytes(file), "broken save");
  EXPECT_TRUE(AsideFiles(file).empty());
}

// Another program (or a second copy of the game) holding the file must never
// get it treated as corrupt.
TEST_F(SqliteStoreTest, LockedFileIsNotMovedAside) {
  fs::create_directories(file.parent_path());
  {
    auto store = SqliteKeyValueStore::Open(file);
    store->SetInt("StageCounter", 11);
  }
  RawDb other(file);
  // The journal mode is changed first because in WAL mode an exclusive transaction still lets
  // readers in; with a rollback journal it shuts them out. The change needs the file to itself,
  // hence the closed scope above.
  other.Exec("PRAGMA journal_mode = DELETE; BEGIN EXCLUSIVE; INSERT INTO prefs VALUES ('x', 'int', 1)");

  LogCapture log;
  auto blocked = SqliteKeyValueStore::Open(file);
  EXPECT_FALSE(blocked->IsPersistent());
  EXPECT_TRUE(log.HasError({file.string()}));
  EXPECT_TRUE(AsideFiles(file).empty());
  other.Exec("ROLLBACK");

  auto store = SqliteKeyValueStore::Open(file);
  EXPECT_TRUE(store->IsPersistent());
  // The earlier value is back and the locker's own row was rolled back, so the refused opening
  // cost nothing.
  EXPECT_EQ(store->GetInt("StageCounter"), 11);
}

// Root may write any file: the read-only case runs as "nobody" for its length.
class AsUnprivilegedUser {
 public:
  AsUnprivilegedUser() {
    // Changes the effective user alone; the real user stays root, which is what allows switching
    // back. 65534 is the usual id of "nobody". For a test not started as root nothing is switched
    // and the class does nothing.
    if (geteuid() == 0) switched_ = seteuid(65534) == 0;
  }
  ~AsUnprivilegedUser() {
    if (switched_ && seteuid(0) != 0) ADD_FAILURE() << "could not switch back to root";
  }
  AsUnprivilegedUser(const AsUnprivilegedUser&) = delete;
  AsUnprivilegedUser& operator=(const AsUnprivilegedUser&) = delete;

  // Runs `change` with the rights the test started with.
  template <typename F>
  void AsOwner(F change) {
    // The switch applies to the whole process, so a store open at the time also acts as root while
    // `change` runs. Keep these calls short.
    if (switched_ && seteuid(0) != 0) ADD_FAILURE() << "could not switch back to root";
    change();
    if (switched_ && seteuid(65534) != 0) ADD_FAILURE() << "could not switch to nobody";
  }

 private:
  bool switched_ = false;
};

TEST_F(SqliteStoreTest, ReadOnlySaveIsUsedAndWrittenOnceWritable) {
  {
    auto store = SqliteKeyValueStore::Open(file);
    store->SetInt("Stage Stars 1", 3);
    store->SetString("Language", "en");
  }
  const std::string original = ReadBytes(file);
  const auto folder = file.parent_path();
  const auto readable = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
  const auto searchable = fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
  fs::permissions(file, readable);
  // File and folder both lose write permission, so SQLite can neither change the save nor create a
  // WAL or index file beside it. Search permission stays, or the file could not be reached at all.
  fs::permissions(folder, readable | searchable);

  LogCapture log;
  // Declared after the rights are set and outside the store's scope: the store opens and closes as
  // "nobody", while the fixture's cleanup runs with the first user again.
  AsUnprivilegedUser user;
  {
    auto store = SqliteKeyValueStore::Open(file);
    EXPECT_TRUE(store->IsPersistent());
    EXPECT_EQ(store->Fault(), engine::StoreFault::ReadOnly);
    EXPECT_EQ(store->GetInt("Stage Stars 1"), 3);
    EXPECT_EQ(store->GetString("Language"), "en");
    EXPECT_TRUE(AsideFiles(file).empty());
    EXPECT_TRUE(ReadBytes(file) == original);
    EXPECT_EQ(log.ErrorCount(), 1);  // said once, not per value

    store->SetInt("Stage Stars 2", 2);
    store->SetInt("StageCounter", 7);
    EXPECT_EQ(store->GetInt("Stage Stars 2"), 2);
    // Values set on a read-only save can be read at once and wait in a queue, one entry for each
    // call.
    EXPECT_EQ(store->PendingWrites(), 2u);
    EXPECT_EQ(log.ErrorCount(), 1);
    // Retrying does not turn it into another fault: the player is told "read-only", not "disk full".
    EXPECT_FALSE(store->Flush(std::chrono::milliseconds(300)));
    EXPECT_EQ(store->Fault(), engine::StoreFault::ReadOnly);

    user.AsOwner([&] {
      // The folder needs write permission as well as the file, because the WAL is created in it.
      fs::permissions(folder, fs::perms::all);
      fs::permissions(file, fs::perms::all);
    });
    // Flush retries until the queue is empty or the time is up. Ten seconds is just an upper limit
    // for slow machines.
    EXPECT_TRUE(store->Flush(std::chrono::seconds(10)));
    EXPECT_EQ(store->Fault(), engine::StoreFault::None);
  }
  auto reopened = SqliteKeyValueStore::Open(file);
  EXPECT_EQ(reopened->GetInt("Stage Stars 1"), 3);
  EXPECT_EQ(reopened->GetInt("Stage Stars 2"), 2);
  EXPECT_EQ(reopened->GetInt("StageCounter"), 7);
}

// Faults a save can have at start, each lifted while the game plays on. The file is not changed
// meanwhile. A file that could not be read at start is read once it can be and merged with what
// was set meanwhile, by the game's own rules, before anything is written; one that could be read
// gets the values set meanwhile once it takes writes. Either way the next run writes at once.
struct StartFault {
  const char* name;
  engine::StoreFault told;  // what the player is told while it lasts
  // True when the file's values are available despite the fault. It decides the expected results:
  // the counter continues from 10 to 11 when they are, and otherwise starts from nothing and is
  // merged later.
  bool readAtStart;
  // Puts the fault on a good save (as the file's owner) and returns what lifts it; nothing when
  // it cannot be made here. Mounts it makes go in `mounts`, undone after the test.
  std::function<std::function<void()>(const fs::path& file, std::vector<fs::path>& mounts)> make;
};

void PrintTo(const StartFault& fault, std::ostream* os) { *os << fault.name; }

// Another process holding a write lock on every byte of the file until released.
std::function<void()> HoldFcntlLock(const fs::path& file, std::vector<fs::path>&) {
  // `ready` carries the child's report to the parent; `hold` keeps the child waiting for as long
  // as the parent has its write end open.
  int ready[2], hold[2];
  if (pipe(ready) != 0 || pipe(hold) != 0) return [] { ADD_FAILURE() << "no pipe"; };
  // A fcntl lock belongs to a process and never conflicts within it, so a second process has to
  // hold it. The child first closes its own copy of the write end of `hold`; with that open, its
  // read would never see the end.
  pid_t child = fork();
  if (child == 0) {
    ::close(hold[1]);
    int fd = ::open(file.c_str(), O_RDWR);
    // Start and length stay zero from the braces, and a length of zero means up to the end of the
    // file however far it grows.
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    char byte = fd >= 0 && ::fcntl(fd, F_SETLK, &whole) == 0 ? 'y' : 'n';
    if (::write(ready[1], &byte, 1) != 1) _exit(1);
    (void)!::read(hold[0], &byte, 1);  // until the parent closes its end
    _exit(0);
  }
  ::close(ready[1]);
  ::close(hold[0]);
  // Starts as 'n' so that a child that dies without reporting counts as having no lock: the read
  // then returns 0 and leaves the byte alone.
  char byte = 'n';
  if (::read(ready[0], &byte, 1) != 1 || byte != 'y') ADD_FAILURE() << "the other process took no lock";
  ::close(ready[0]);
  // Closing the pipe ends the child's read, the child exits and the kernel drops its lock. Waiting
  // for it guarantees that the lock is gone when this returns.
  return [child, release = hold[1]] {
    ::close(release);
    ::waitpid(child, nullptr, 0);
  };
}

// The folder of `file` made a read-only file system: a read-only bind mount over itself.
bool MountReadOnly(const fs::path& folder, std::vector<fs::path>& mounts) {
  if (::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0) return false;
  // Noted as soon as the first mount stands, so it is undone even when the next call fails.
  mounts.push_back(folder);
  // Read-only takes a second call, since Linux ignores that flag when the bind mount is first
  // made.
  return ::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
}

const StartFault kStartFaults[] = {
    {"ExclusiveSqliteLock", engine::StoreFault::Locked, false,
     [](const fs::path& file, std::vector<fs::path>&) -> std::function<void()> {
       // Shared ownership because std::function needs a copyable callable and RawDb cannot be
       // copied.
       auto other = std::make_shared<RawDb>(file);
       // Exclusive locking mode shuts readers out even from a database in WAL mode, where an
       // exclusive transaction alone would let them read.
       other->Exec("PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; INSERT INTO prefs VALUES ('x', 'int', 1)");
       // Dropping the last reference closes the connection, which rolls the open transaction back,
       // so the row 'x' never reaches the save.
       return [other]() mutable { other.reset(); };
     }},
    {"FcntlLockOnTheWholeFile", engine::StoreFault::Locked, false, HoldFcntlLock},
    // Root reads any file: the store runs as "nobody" (see the test) and the file is root's.
    {"UnreadableFile", engine::StoreFault::Unavailable, false,
     [](const fs::path& file, std::vector<fs::path>&) -> std::function<void()> {
       fs::permissions(file, fs::perms::none);
       return [file] { fs::permissions(file, fs::perms::all); };
     }},
    // In a folder it may write, SQLite makes the WAL and index files as read-only as the save.
    {"ReadOnlyFile", engine::StoreFault::ReadOnly, true,
     [](const fs::path& file, std::vector<fs::path>&) -> std::function<void()> {
       fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
       return [file] { fs::permissions(file, fs::perms::all); };
     }},
    // The values only in the WAL (a run killed before it merged them into the file), its index
    // file gone, and a file system on which none can be made.
    {"WalWithoutIndexOnReadOnlyMount", engine::StoreFault::ReadOnly, true,
     [](const fs::path& file, std::vector<fs::path>& mounts) -> std::function<void()> {
       sqlite3* db = nullptr;
       sqlite3_open(file.c_str(), &db);
       // Stops SQLite from merging and deleting the WAL at close, which is how a killed run leaves
       // it.
       sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
       // The rows are copied to a temporary table and deleted, and that deletion is merged into
       // the main file; then they are inserted again, into the WAL alone. A reader that ignored
       // the WAL would find an empty table.
       const int rc = sqlite3_exec(db,
                                   "PRAGMA wal_autocheckpoint = 0;"
                                   "CREATE TEMP TABLE kept AS SELECT * FROM prefs; DELETE FROM prefs;"
                                   "PRAGMA wal_checkpoint(TRUNCATE); INSERT INTO prefs SELECT * FROM kept",
                                   nullptr, nullptr, nullptr);
       sqlite3_close(db);
       EXPECT_EQ(rc, SQLITE_OK);
       EXPECT_GT(fs::file_size(file.native() + "-wal"), 0u);
       // The index is normally rebuilt when it is gone, but the read-only mount made next prevents
       // creating the file.
       fs::remove(file.native() + "-shm");
       const fs::path folder = file.parent_path();
       if (!MountReadOnly(folder, mounts)) return {};
       return [folder] { ::umount2(folder.c_str(), MNT_DETACH); };
     }},
    {"FullDisk", engine::StoreFault::DiskFull, true,
     [](const fs::path& file, std::vector<fs::path>& mounts) -> std::function<void()> {
       // Read before mounting, because the new file system hides the folder's content. The save is
       // then written again onto it.
       const std::string save = ReadBytes(file);
       const fs::path folder = file.parent_path();
       if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=256k,mode=0777") != 0) return {};
       mounts.push_back(folder);
       WriteBytes(file, save);
       fs::permissions(file, fs::perms::all);
       const fs::path filler = folder / "filler";
       {
         std::ofstream out(filler, std::ios::binary);
         const std::string block(4096, 'f');
         // Flushing each block makes the stream notice a full disk right away, which ends the loop
         // with no room left for a WAL.
         while (out.write(block.data(), block.size()) && out.flush()) {
         }
       }
       // Lifting the fault frees the space but leaves the small file system mounted, as the save
       // now lives on it. It has to stay until the next run has been checked.
       return [filler] { fs::remove(filler); };
     }},
};

class SqliteStartFaultTest : public SqliteStoreTest, public ::testing::WithParamInterface<StartFault> {
 protected:
  void TearDown() override {
    // Newest first, in case one mount stands on another, and before the base fixture deletes the
    // folder. A mount already undone by lifting the fault makes the call fail, which is ignored.
    for (auto it = mounts.rbegin(); it != mounts.rend(); ++it) ::umount2(it->c_str(), MNT_DETACH);
  }
  std::vector<fs::path> mounts;
};

TEST_P(SqliteStartFaultTest, NothingSavedIsLostAndTheNextRunWritesAtOnce) {
  const StartFault& fault = GetParam();
  {
    auto store = SqliteKeyValueStore::Open(file);
    store->SetInt("StageCounter", 10);
    store->SetInt("Stage Stars 1", 3);
    store->SetInt("Stage Stars 2", 1);
    store->SetInt("Hint Wall", 1);
    store->SetString("Language", "ru_RU");
  }
  // "nobody" may write the file and make its WAL beside it.
  fs::permissions(file.parent_path(), fs::perms::all);
  fs::permissions(file, fs::perms::all);
  AsUnprivilegedUser user;
  std::function<void()> lift;
  // The fault is made with the starting user's rights: mounting needs root, and changing
  // permissions needs the file's owner.
  user.AsOwner([&] { lift = fault.make(file, mounts); });
  if (!lift) GTEST_SKIP() << "cannot make this fault here";
  std::string before;
  // Taken after the fault is in place, because making it may rewrite the file, as the WAL case
  // does.
  user.AsOwner([&] { before = ReadBytes(file); });

  // The rule function tells the store, key by key, how to combine a value in the file with one set
  // before the file could be read.
  auto store = SqliteKeyValueStore::Open(file, rr::Prefs::MergeRuleFor);
  EXPECT_EQ(store->Fault(), fault.told);
  EXPECT_EQ(store->HasReadFile(), fault.readAtStart);
  // A value that could not be read counts as absent, not as 0, so the game can tell the two apart.
  EXPECT_EQ(store->GetInt("Stage Stars 2"), fault.readAtStart ? std::optional<int32_t>(1) : std::nullopt);
  // The game plays on what it has: counts a stage, betters stars, picks a language.
  store->SetInt("StageCounter", store->GetInt("StageCounter").value_or(0) + 1);
  // With the file read, the value is 3 and nothing is written. Without it the value counts as 0,
  // so 2 is set, and the later merge has to keep the file's 3 over the newer 2.
  if (store->GetInt("Stage Stars 1").value_or(0) < 2) store->SetInt("Stage Stars 1", 2);
  store->SetInt("Stage Stars 3", 3);
  store->SetString("Language", "en_EN");
  EXPECT_FALSE(store->Flush(std::chrono::milliseconds(300)));
  // Refresh has nothing to take in while the fault lasts, and asking must not change what the
  // player is told.
  EXPECT_FALSE(store->Refresh());
  EXPECT_EQ(store->Fault(), fault.told);
  user.AsOwner([&] { EXPECT_TRUE(ReadBytes(file) == before) << "the save changed before it was read"; });
  EXPECT_TRUE(AsideFiles(file).empty());

  user.AsOwner([&] {
    lift();
    lift = nullptr;
  });
  // Flush takes in a late read as the game's Refresh() each frame would.
  EXPECT_TRUE(store->Flush(std::chrono::seconds(10)));
  EXPECT_EQ(store->Fault(), engine::StoreFault::None);
  auto check = [&](const KeyValueStore& values) {
    // Read at start: 10 + 1 = 11. Not read: 0 + 1 = 1 was set, and merging with the file's 10
    // keeps the larger, 10.
    EXPECT_EQ(values.GetInt("StageCounter"), fault.readAtStart ? 11 : 10);  // counted on, or the larger
    EXPECT_EQ(values.GetInt("Stage Stars 1"), 3);                            // the better stars
    EXPECT_EQ(values.GetInt("Stage Stars 2"), 1);                            // untouched, from the file
    EXPECT_EQ(values.GetInt("Stage Stars 3"), 3);                            // new
    EXPECT_EQ(values.GetInt("Hint Wall"), 1);
    EXPECT_EQ(values.GetString("Language"), "en_EN");  // the player's latest choice
  };
  check(*store);
  // Closed before the next opening, so that the second check sees what reached the file.
  store.reset();

  auto next = SqliteKeyValueStore::Open(file, rr::Prefs::MergeRuleFor);
  check(*next);
  EXPECT_EQ(next->Fault(), engine::StoreFault::None);
  next->SetInt("Stage Stars 4", 1);
  // Checked without a flush: an empty queue straight after setting shows the write was done within
  // the call.
  EXPECT_EQ(next->PendingWrites(), 0u) << "the next run does not write at once";
}

INSTANTIATE_TEST_SUITE_P(, SqliteStartFaultTest, ::testing::ValuesIn(kStartFaults),
                         [](const auto& info) { return std::string(info.param.name); });

// A save on a read-only file system (a mounted medium, a sealed install): its values are used and
// the player is told "read-only" for as long as it stays so. Needs the right to mount.
TEST_F(SqliteStoreTest, SaveOnAReadOnlyFileSystemStaysReadOnlyWhileRetrying) {
  {
    auto store = SqliteKeyValueStore::Open(file);
    store->SetInt("Stage Stars 1", 3);
  }
  const fs::path folder = file.parent_path();
  // A second view of the same folder. The save stays writable under its own path, and only the
  // route through the view is read-only.
  const fs::path view = dir.path() / "read-only view";
  fs::create_directories(view);
  if (::mount(folder.c_str(), view.c_str(), nullptr, MS_BIND, nullptr) != 0) GTEST_SKIP() << "cannot mount here";
  // This fixture undoes no mounts, so the first one is taken down by hand before skipping; left in
  // place, it would hinder the folder's deletion.
  if (::mount(nullptr, view.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
    ::umount2(view.c_str(), MNT_DETACH);
    GTEST_SKIP() << "cannot remount read-only here";
  }
  {
    // The scope closes the store before the view is unmounted.
    LogCapture log;
    auto store = SqliteKeyValueStore::Open(view / file.filename());
    EXPECT_EQ(store->Fault(), engine::StoreFault::ReadOnly);
    EXPECT_EQ(store->GetInt("Stage Stars 1"), 3);
    store->SetInt("Stage Stars 2", 2);
    EXPECT_EQ(store->GetInt("Stage Stars 2"), 2);
    EXPECT_FALSE(store->Flush(std::chrono::milliseconds(300)));
    EXPECT_EQ(store->Fault(), engine::StoreFault::ReadOnly);
  }
  ::umount2(view.c_str(), MNT_DETACH);
}

// Another program holding the write lock: writes return at once, wait in
// order, and all land once the lock is let go.
TEST_F(SqliteStoreTest, LockedSaveQueuesWritesAndLandsThemInOrder) {
  auto store = SqliteKeyValueStore::Open(file);
  store->SetInt("StageCounter", 0);
  RawDb other(file);
  // The triggers are part of the file, so they fire for the store's connection too and record each
  // write in the order it lands, whether it came as an insert or an update. The last line takes
  // the write lock, which leaves readers free.
  other.Exec(
      "CREATE TABLE landed (key, value);"
      "CREATE TRIGGER on_insert AFTER INSERT ON prefs BEGIN INSERT INTO landed VALUES (new.key, new.value); END;"
      "CREATE TRIGGER on_update AFTER UPDATE ON prefs BEGIN INSERT INTO landed VALUES (new.key, new.value); END;"
      "BEGIN IMMEDIATE; INSERT INTO landed VALUES ('other', 0)");

  for (int i = 1; i <= 30; ++i) store->SetInt("StageCounter", i);
  store->SetString("Language", "ru");
  // Thirty counter values and one language. Repeated writes to one key are queued separately, not
  // folded into the last.
  EXPECT_EQ(store->PendingWrites(), 31u);  // nothing waited for the lock
  EXPECT_EQ(store->Fault(), engine::StoreFault::Locked);
  EXPECT_EQ(store->GetInt("StageCounter"), 30);

  other.Exec("ROLLBACK");
  ASSERT_TRUE(store->Flush(std::chrono::seconds(10)));
  EXPECT_EQ(store->Fault(), engine::StoreFault::None);
  std::vector<std::vector<std::string>> expected;
  // All thirty steps are expected in order, so a store that wrote just the final value would fail.
  // The locker's own row is absent because it was rolled back.
  for (int i = 1; i <= 30; ++i) expected.push_back({"StageCounter", std::to_string(i)});
  expected.push_back({"Language", "ru"});
  EXPECT_EQ(other.Rows("SELECT key, value FROM landed"), expected);
  store.reset();
  EXPECT_EQ(SqliteKeyValueStore::Open(file)->GetInt("StageCounter"), 30);
}

// A disk with no room left (a file size limit makes the writes fail as on a
// full disk): values stay readable, are retried, and land once there is room.
TEST_F(SqliteStoreTest, FullDiskKeepsValuesAndWritesThemLater) {
  auto store = SqliteKeyValueStore::Open(file);
  store->SetInt("StageCounter", 1);
  rlimit previous{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
  // Growing a file past the limit raises this signal, which ends the process by default. Ignored,
  // the write fails with an error that SQLite can report.
  auto oldHandler = signal(SIGXFSZ, SIG_IGN);
  const auto used = std::max(fs::file_size(file), fs::file_size(file.native() + "-wal"));
  rlimit full = previous;
  // The limit applies to each file, so it starts from the larger of the two. The spare 1024 bytes
  // are less than one 4096-byte page, so the next page added to the WAL does not fit. The hard
  // limit is left as it was, which allows raising this one again.
  full.rlim_cur = used + 1024;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &full), 0);

  LogCapture log;
  const std::string big(64 * 1024, 'b');
  store->SetString("Replay", big);
  for (int i = 2; i <= 5; ++i) store->SetInt("StageCounter", i);
  EXPECT_EQ(store->Fault(), engine::StoreFault::DiskFull);
  // The large value and the four counter steps. The small ones wait as well, behind the large one.
  EXPECT_EQ(store->PendingWrites(), 5u);
  EXPECT_EQ(store->GetString("Replay"), big);
  EXPECT_EQ(store->GetInt("StageCounter"), 5);
  EXPECT_TRUE(log.HasError({"Replay", file.string()}));

  // The checks above are EXPECTs, which do not leave the test, so the limit is lifted even when
  // one fails. It goes before the signal handler is restored, or a late write could still end the
  // process.
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &previous), 0);
  signal(SIGXFSZ, oldHandler);
  ASSERT_TRUE(store->Flush(std::chrono::seconds(10)));
  EXPECT_EQ(store->Fault(), engine::StoreFault::None);
  store.reset();
  auto reopened = SqliteKeyValueStore::Open(file);
  EXPECT_EQ(reopened->GetString("Replay"), big);
  EXPECT_EQ(reopened->GetInt("StageCounter"), 5);
}

TEST_F(SqliteStoreTest, DamagedSaveCarriesItsReadableValuesIntoTheNewOne) {
  fs::create_directories(file.parent_path());
  {
    RawDb raw(file);
    raw.Exec(
        "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value) WITHOUT ROWID;"
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 599)"
        "  INSERT INTO prefs SELECT printf('Key %03d', i), 'int', i FROM n;"
        "INSERT INTO prefs VALUES ('Name', 'string', printf('%.3000c', 'n'))");
  }
  std::string database = ReadBytes(file);
  const size_t page = 4096, middle = database.size() / page / 2;
  // Index and offset count from zero and the length stays the same, so this is a page of nonsense
  // in a file of the right size.
  database.replace(middle * page, page, std::string(page, '\x5A'));
  WriteBytes(file, database);

  auto store = SqliteKeyValueStore::Open(file);
  EXPECT_EQ(AsideFiles(file).size(), 1u);
  int carried = 0;
  for (int i = 0; i < 600; ++i) {
    char key[16];
    std::snprintf(key, sizeof key, "Key %03d", i);
    if (!store->HasKey(key)) continue;
    ++carried;
    EXPECT_EQ(store->GetInt(key), i) << key;
  }
  // One page of a few dozen rows is lost, the rest is kept.
  EXPECT_GT(carried, 300);
  // Fewer than all shows that the damage really hit rows; without this the test could pass on an
  // untouched part of the file.
  EXPECT_LT(carried, 600);
  store.reset();
  // The carried values were written into the new save and did not merely live in the first store.
  EXPECT_TRUE(SqliteKeyValueStore::Open(file)->HasKey("Key 000"));
}

// Damages a save can take, each stating which rows must survive: every row on a page the damage
// left whole. The page map comes from SQLite's own page statistics of the healthy file, so the
// count each damage must keep does not depend on how the rescue reads pages.
struct Damage {
  const char* name;
  // Damages `bytes` (pages of `pageSize`) and returns the pages it spoiled; `root` is the
  // table's root page and `leaves` its leaf pages (number, entries) in page order.
  std::function<std::set<int>(std::string& bytes, int pageSize, int root,
                              const std::vector<std::array<int, 2>>& leaves)>
      make;
};

void PrintTo(const Damage& damage, std::ostream* os) { *os << damage.name; }

const Damage kDamages[] = {
    {"ZeroedHeader",
     [](std::string& bytes, int, int, const auto&) {
       // The first 100 bytes of an SQLite file are its header; the schema follows on the same
       // page. No page of the table is touched, so all rows are expected back although SQLite no
       // longer recognises the file.
       std::fill(bytes.begin(), bytes.begin() + 100, '\0');
       return std::set<int>{};
     }},
    {"OverwrittenRootPage",
     [](std::string& bytes, int pageSize, int root, const auto&) {
       // SQLite numbers pages from 1, so page n starts at (n - 1) * pageSize: root page 2 with
       // 4096-byte pages starts at byte 4096. The root holds rows of its own here, and those are
       // the ones given up.
       bytes.replace(static_cast<size_t>(root - 1) * pageSize, pageSize, std::string(pageSize, '\x5A'));
       return std::set<int>{root};
     }},
    {"TruncatedHalf",
     [](std::string& bytes, int pageSize, int, const auto&) {
       const int kept = static_cast<int>(bytes.size()) / pageSize / 2;
       std::set<int> lost;
       // With 25 pages, 12 are kept and pages 13 to 25 are reported as lost. The list is made
       // before the resize, while the old length is still known.
       for (int page = kept + 1; page <= static_cast<int>(bytes.size()) / pageSize; ++page) lost.insert(page);
       bytes.resize(static_cast<size_t>(kept) * pageSize);
       return lost;
     }},
    {"OneDamagedMiddlePage",
     [](std::string& bytes, int pageSize, int, const auto& leaves) {
       // Picked from the leaf list and not by file position, so the damage is sure to hit a page
       // of rows.
       const int page = leaves[leaves.size() / 2][0];
       std::mt19937 random(7);
       for (int i = 0; i < pageSize; ++i) bytes[static_cast<size_t>(page - 1) * pageSize + i] = static_cast<char>(random());
       return std::set<int>{page};
     }},
};

class SqliteDamageTest : public SqliteStoreTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(SqliteDamageTest, KeepsEveryRowOnAPageLeftWhole) {
  // Must match the upper bound in the SQL below, which counts from 0 to 2999.
  constexpr int kRows = 3000;
  fs::create_directories(file.parent_path());
  int pageSize = 0, root = 0;
  std::map<int, int> cellsOnPage;          // every page of the table: its entries
  std::vector<std::array<int, 2>> leaves;  // leaf pages: number, entries
  {
    RawDb raw(file);
    raw.Exec(
        "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value) WITHOUT ROWID;"
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 2999)"
        "  INSERT INTO prefs SELECT printf('Stage Stars %04d', i), 'int', i FROM n;");
    pageSize = std::stoi(raw.Rows("PRAGMA page_size").at(0).at(0));
    root = std::stoi(raw.Rows("SELECT rootpage FROM sqlite_schema WHERE name = 'prefs'").at(0).at(0));
    // `dbstat` lists each page of the table with its number of entries. A table without rowids is
    // kept as an index tree, so its inner pages hold rows too and have to be counted with the
    // leaves.
    for (const auto& row : raw.Rows("SELECT pageno, pagetype, ncell FROM dbstat WHERE name = 'prefs'")) {
      cellsOnPage[std::stoi(row[0])] = std::stoi(row[2]);
      if (row[1] == "leaf") leaves.push_back({std::stoi(row[0]), std::stoi(row[2])});
    }
  }
  int total = 0;
  for (const auto& [page, cells] : cellsOnPage) total += cells;
  ASSERT_EQ(total, kRows);  // an index tree holds each entry once, in a leaf or between two
  // With more than ten leaves the middle one is neither the first nor the last, and half a file
  // still holds rows.
  ASSERT_GT(leaves.size(), 10u);

  std::string bytes = ReadBytes(file);
  const std::set<int> spoiled = GetParam().make(bytes, pageSize, root, leaves);
  WriteBytes(file, bytes);
  int mustKeep = kRows;
  // A spoiled page outside the table costs no rows. As an example, losing one leaf of 150 entries
  // leaves 2850 rows that must survive.
  for (int page : spoiled) mustKeep -= cellsOnPage.count(page) ? cellsOnPage[page] : 0;

  auto store = SqliteKeyValueStore::Open(file);
  EXPECT_EQ(AsideFiles(file).size(), 1u);
  int kept = 0;
  for (int i = 0; i < kRows; ++i) {
    char key[32];
    std::snprintf(key, sizeof key, "Stage Stars %04d", i);
    if (!store->HasKey(key)) continue;
    ++kept;
    EXPECT_EQ(store->GetInt(key), i) << key;
  }
  // An exact match: fewer means the rescue skipped a whole page, more means it took rows from a
  // page that was overwritten.
  EXPECT_EQ(kept, mustKeep);
  EXPECT_EQ(store->Repaired(), std::optional<size_t>(kept));
  store.reset();
  auto reopened = SqliteKeyValueStore::Open(file);
  // The count of rescued rows is reported by the opening that did the repair; the next finds a
  // healthy file and reports nothing.
  EXPECT_EQ(reopened->Repaired(), std::nullopt);
  // The smallest key sits on the first leaf, so it must be there exactly when that leaf was not
  // spoiled.
  EXPECT_EQ(reopened->GetInt("Stage Stars 0000").has_value(), !spoiled.contains(leaves.front()[0]));
}

INSTANTIATE_TEST_SUITE_P(, SqliteDamageTest, ::testing::ValuesIn(kDamages),
                         [](const auto& info) { return std::string(info.param.name); });

// The same contract for both stores, so tests can stand in the memory one.
template <typename Store>
class StoreContractTest : public ::testing::Test {
 protected:
  std::unique_ptr<KeyValueStore> Make() {
    // Decided when the test is compiled for each store type. The SQLite one starts empty because
    // each test has a folder of its own.
    if constexpr (std::is_same_v<Store, SqliteKeyValueStore>) {
      return SqliteKeyValueStore::Open(dir.path() / "contract.db");
    } else {
      return std::make_unique<MemoryKeyValueStore>();
    }
  }
  TempDir dir;
};

using Stores = ::testing::Types<MemoryKeyValueStore, SqliteKeyValueStore>;
TYPED_TEST_SUITE(StoreContractTest, Stores);

enum class Kind { Int, Float, String };

// Writes the same value, one, in each type. A store that converted between types would then answer
// the wrong getter, as "1" reads well as a number.
void SetAs(KeyValueStore& store, const std::string& key, Kind kind) {
  switch (kind) {
    case Kind::Int: store.SetInt(key, 1); break;
    case Kind::Float: store.SetFloat(key, 1.0f); break;
    case Kind::String: store.SetString(key, "1"); break;
  }
}

TYPED_TEST(StoreContractTest, KeyHoldsOnlyItsLastTypedValue) {
  // `this->` is needed because the base class depends on the template parameter, so its members
  // are not found by plain name.
  auto store = this->Make();
  const Kind kinds[] = {Kind::Int, Kind::Float, Kind::String};
  for (Kind first : kinds) {
    for (Kind last : kinds) {
      // Gives each of the nine pairs its own key, so none sees another's leftovers: an int
      // overwritten by a string uses "key 02". Pairs of one type check a plain overwrite.
      std::string key = "key " + std::to_string(int(first)) + std::to_string(int(last));
      SetAs(*store, key, first);
      SetAs(*store, key, last);
      SCOPED_TRACE(key);
      EXPECT_TRUE(store->HasKey(key));
      EXPECT_EQ(store->GetInt(key), last == Kind::Int ? std::optional<int32_t>(1) : std::nullopt);
      EXPECT_EQ(store->GetFloat(key), last == Kind::Float ? std::optional<float>(1.0f) : std::nullopt);
      EXPECT_EQ(store->GetString(key), last == Kind::String ? std::optional<std::string>("1") : std::nullopt);
    }
  }
}

TYPED_TEST(StoreContractTest, AbsentKeyHasNothing) {
  auto store = this->Make();
  store->SetInt("Hint 1", 1);
  // Near misses of the stored key: one character longer, one shorter, another case, and empty.
  // Prefix matching or case folding would find at least one of them.
  for (const std::string key : {"Hint 10", "Hint ", "hint 1", ""}) {
    SCOPED_TRACE(key);
    EXPECT_FALSE(store->HasKey(key));
    EXPECT_EQ(store->GetInt(key), std::nullopt);
    EXPECT_EQ(store->GetFloat(key), std::nullopt);
    EXPECT_EQ(store->GetString(key), std::nullopt);
  }
}

}  // namespace
