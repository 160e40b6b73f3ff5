#include "engine/storage/SqliteKeyValueStore.h"

#include <sqlite3.h>

#include <ctime>
#include <limits>
#include <system_error>
#include <utility>

#include "engine/core/Log.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

// Long enough to ride out another instance of the game finishing a write,
// short enough not to look like a hang at start-up.
constexpr int kBusyTimeoutMs = 2000;

// Kinds as stored in the file; text so the file reads well in the sqlite3 shell.
constexpr const char* kKindInt = "int";
constexpr const char* kKindFloat = "float";
constexpr const char* kKindString = "string";

// Files SQLite keeps next to a database; they belong to it and move with it.
constexpr const char* kCompanionSuffixes[] = {"-wal", "-shm", "-journal"};

// What an open failure means for the file on disk.
enum class Failure {
  None,
  BadFile,  // not ours to use: corrupt, not a database, schema we can't fix, unwritable
  Other,    // busy, locked, out of memory, I/O error: the file may well be fine
};

Failure Classify(int resultCode) {
  switch (resultCode & 0xff) {
    case SQLITE_OK:
    case SQLITE_ROW:
    case SQLITE_DONE:
      return Failure::None;
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_FORMAT:
    case SQLITE_CANTOPEN:
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
    case SQLITE_ERROR:  // our statements are fixed, so this is the file's schema
    case SQLITE_SCHEMA:
      return Failure::BadFile;
    default:
      return Failure::Other;
  }
}

std::string ErrorText(sqlite3* db, int resultCode) {
  std::string text = db ? sqlite3_errmsg(db) : sqlite3_errstr(resultCode);
  return text + " (code " + std::to_string(resultCode) + ")";
}

// Rewinds a statement on scope exit so it never holds a read transaction open
// (which would stop WAL checkpoints) nor points at a caller's buffers.
class StatementReset {
 public:
  explicit StatementReset(sqlite3_stmt* statement) : statement_(statement) {}
  ~StatementReset() {
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
  }
  StatementReset(const StatementReset&) = delete;
  StatementReset& operator=(const StatementReset&) = delete;

 private:
  sqlite3_stmt* statement_;
};

void BindText(sqlite3_stmt* statement, int index, const std::string& text) {
  // Explicit length keeps embedded NULs; the binding is cleared before `text` dies.
  sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

std::string UtcStamp() {
  std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char buffer[32];
  std::strftime(buffer, sizeof buffer, "%Y%m%dT%H%M%SZ", &utc);
  return buffer;
}

bool PathTaken(const fs::path& path) {
  std::error_code ec;
  auto status = fs::symlink_status(path, ec);
  // An error other than "not found" counts as taken: never risk overwriting.
  return fs::exists(status) || (ec && ec != std::errc::no_such_file_or_directory);
}

fs::path WithSuffix(const fs::path& path, const std::string& suffix) {
  return fs::path(path.native() + suffix);
}

// Renames the save file (and its SQLite companions) to a free
// "<file>.corrupt-<stamp>[-N]" name. Returns the new name, or nothing with
// `error` set.
std::optional<fs::path> MoveAside(const fs::path& file, std::string& error) {
  const std::string base = file.native() + ".corrupt-" + UtcStamp();
  fs::path aside;
  for (int n = 1;; ++n) {
    if (n > 1000) {
      error = "no free name next to it";
      return std::nullopt;
    }
    aside = n == 1 ? fs::path(base) : fs::path(base + "-" + std::to_string(n));
    bool taken = PathTaken(aside);
    for (const char* suffix : kCompanionSuffixes) taken = taken || PathTaken(WithSuffix(aside, suffix));
    if (!taken) break;
  }

  std::error_code ec;
  fs::rename(file, aside, ec);
  if (ec) {
    error = ec.message();
    return std::nullopt;
  }
  // A stale WAL left at the original path would be replayed into the new database.
  for (const char* suffix : kCompanionSuffixes) {
    fs::path companion = WithSuffix(file, suffix);
    if (!PathTaken(companion)) continue;
    fs::rename(companion, WithSuffix(aside, suffix), ec);
    if (ec) {
      error = "moved the file to '" + aside.string() + "' but not its companion '" + companion.string() +
              "': " + ec.message();
      return std::nullopt;
    }
  }
  return aside;
}

}  // namespace

struct SqliteKeyValueStore::Connection {
  sqlite3* db = nullptr;
  sqlite3_stmt* get = nullptr;  // value of a key, if stored with the given kind
  sqlite3_stmt* has = nullptr;
  sqlite3_stmt* set = nullptr;

  Connection() = default;
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection() { Close(); }

  void Close() {
    for (sqlite3_stmt** statement : {&get, &has, &set}) {
      sqlite3_finalize(*statement);
      *statement = nullptr;
    }
    sqlite3_close_v2(db);
    db = nullptr;
  }

  // Runs one statement and returns the text of its first result column, if any.
  int Run(const char* sql, std::string* firstColumn = nullptr) {
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(statement);
    if (rc == SQLITE_ROW && firstColumn) {
      const unsigned char* text = sqlite3_column_text(statement, 0);
      *firstColumn = text ? reinterpret_cast<const char*>(text) : "";
    }
    while (rc == SQLITE_ROW) rc = sqlite3_step(statement);
    sqlite3_finalize(statement);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
  }

  // Also the schema check: a table without these columns or without a unique
  // key fails to prepare.
  int Prepare() {
    const std::pair<sqlite3_stmt**, const char*> statements[] = {
        {&get, "SELECT value FROM prefs WHERE key = ?1 AND kind = ?2"},
        {&has, "SELECT 1 FROM prefs WHERE key = ?1"},
        {&set,
         "INSERT INTO prefs (key, kind, value) VALUES (?1, ?2, ?3)"
         " ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value"},
    };
    for (auto [statement, sql] : statements) {
      int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr);
      if (rc != SQLITE_OK) return rc;
    }
    return SQLITE_OK;
  }

  // Opens `filename` (a path or ":memory:") ready for use. On failure the
  // connection is closed and `reason` says why.
  Failure Open(const std::string& filename, std::string& reason) {
    Close();
    int rc = sqlite3_open_v2(filename.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    auto fail = [&](int code, std::string what) {
      reason = std::move(what) + ": " + ErrorText(db, code);
      Close();
      Failure failure = Classify(code);
      return failure == Failure::None ? Failure::BadFile : failure;
    };
    if (rc != SQLITE_OK) return fail(rc, "open");
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // Until the file is known to be good nothing may write to it, not even
    // the checkpoint SQLite runs when the last connection closes.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    // The first read is where SQLite notices a file that is not a database.
    std::string check;
    if ((rc = Run("PRAGMA quick_check", &check)) != SQLITE_OK) return fail(rc, "quick check");
    if (check != "ok") {
      reason = "quick check failed: " + check;
      Close();
      return Failure::BadFile;
    }
    if (sqlite3_db_readonly(db, "main") == 1) {
      reason = "the file is read-only";
      Close();
      return Failure::BadFile;
    }
    // An existing table must take our statements as it is: we never alter it.
    std::string existing;
    if ((rc = Run("SELECT 1 FROM sqlite_schema WHERE name = 'prefs' COLLATE NOCASE", &existing)) != SQLITE_OK) {
      return fail(rc, "schema");
    }
    if (!existing.empty() && (rc = Prepare()) != SQLITE_OK) return fail(rc, "schema");

    // From here on the file is ours to change.
    // WAL with FULL sync: each commit is fsynced before Set* returns.
    if ((rc = Run("PRAGMA journal_mode = WAL")) != SQLITE_OK) return fail(rc, "journal mode");
    if ((rc = Run("PRAGMA synchronous = FULL")) != SQLITE_OK) return fail(rc, "synchronous");
    if (existing.empty()) {
      // Untyped value column: SQLite keeps each value's own storage class.
      rc = Run(
          "CREATE TABLE prefs ("
          " key TEXT PRIMARY KEY NOT NULL,"
          " kind TEXT NOT NULL,"
          " value"
          ") WITHOUT ROWID");
      if (rc != SQLITE_OK) return fail(rc, "create table");
      if ((rc = Prepare()) != SQLITE_OK) return fail(rc, "prepare");
    }
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return Failure::None;
  }

  // Steps `get` for (key, kind) and hands the value column to `read`.
  template <typename Read>
  auto Get(const std::string& key, const char* kind, Read read) const -> decltype(read(get)) {
    if (!get) return std::nullopt;
    StatementReset reset(get);
    BindText(get, 1, key);
    sqlite3_bind_text(get, 2, kind, -1, SQLITE_STATIC);
    int rc = sqlite3_step(get);
    if (rc == SQLITE_ROW) return read(get);
    if (rc != SQLITE_DONE) LogError("Could not read preference '" + key + "': " + ErrorText(db, rc));
    return std::nullopt;
  }

  template <typename Bind>
  void Set(const std::string& key, const char* kind, Bind bindValue) {
    if (!set) return;
    StatementReset reset(set);
    BindText(set, 1, key);
    sqlite3_bind_text(set, 2, kind, -1, SQLITE_STATIC);
    bindValue(set, 3);
    int rc = sqlite3_step(set);
    if (rc != SQLITE_DONE) LogError("Could not save preference '" + key + "': " + ErrorText(db, rc));
  }
};

std::unique_ptr<SqliteKeyValueStore> SqliteKeyValueStore::Open(const fs::path& file) {
  std::error_code ec;
  // A failure here shows up as a failed open just below.
  if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);

  auto connection = std::make_unique<Connection>();
  std::string reason;
  Failure failure = connection->Open(file.string(), reason);
  if (failure == Failure::None) {
    return std::unique_ptr<SqliteKeyValueStore>(new SqliteKeyValueStore(file, std::move(connection), true));
  }

  // Only a file we are sure is unusable is moved; a busy or unreadable-for-now
  // file stays where it is for the next start.
  if (failure == Failure::BadFile && fs::is_regular_file(file, ec)) {
    std::string moveError;
    if (auto aside = MoveAside(file, moveError)) {
      LogError("Save file '" + file.string() + "' could not be used (" + reason + "); moved it to '" +
               aside->string() + "' and started a new one");
      failure = connection->Open(file.string(), reason);
      if (failure == Failure::None) {
        return std::unique_ptr<SqliteKeyValueStore>(new SqliteKeyValueStore(file, std::move(connection), true));
      }
    } else {
      LogError("Save file '" + file.string() + "' could not be used (" + reason +
               ") and could not be moved aside: " + moveError);
    }
  }

  LogError("Could not open save file '" + file.string() + "' (" + reason +
           "); progress is kept in memory only until the game quits");
  std::string memoryReason;
  if (connection->Open(":memory:", memoryReason) != Failure::None) {
    // Without even that, reads find nothing and writes are dropped.
    LogError("Could not open an in-memory store either: " + memoryReason);
  }
  return std::unique_ptr<SqliteKeyValueStore>(new SqliteKeyValueStore(file, std::move(connection), false));
}

SqliteKeyValueStore::SqliteKeyValueStore(fs::path file, std::unique_ptr<Connection> connection, bool persistent)
    : file_(std::move(file)), connection_(std::move(connection)), persistent_(persistent) {}

SqliteKeyValueStore::~SqliteKeyValueStore() = default;

std::optional<int32_t> SqliteKeyValueStore::GetInt(const std::string& key) const {
  return connection_->Get(key, kKindInt, [](sqlite3_stmt* s) -> std::optional<int32_t> {
    if (sqlite3_column_type(s, 0) != SQLITE_INTEGER) return std::nullopt;
    sqlite3_int64 value = sqlite3_column_int64(s, 0);
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) {
      return std::nullopt;
    }
    return static_cast<int32_t>(value);
  });
}

std::optional<float> SqliteKeyValueStore::GetFloat(const std::string& key) const {
  return connection_->Get(key, kKindFloat, [](sqlite3_stmt* s) -> std::optional<float> {
    switch (sqlite3_column_type(s, 0)) {
      case SQLITE_FLOAT:
      case SQLITE_INTEGER:
        return static_cast<float>(sqlite3_column_double(s, 0));
      case SQLITE_NULL:
        // SQLite stores a bound NaN as NULL.
        return std::numeric_limits<float>::quiet_NaN();
      default:
        return std::nullopt;
    }
  });
}

std::optional<std::string> SqliteKeyValueStore::GetString(const std::string& key) const {
  return connection_->Get(key, kKindString, [](sqlite3_stmt* s) -> std::optional<std::string> {
    if (sqlite3_column_type(s, 0) != SQLITE_TEXT) return std::nullopt;
    const unsigned char* text = sqlite3_column_text(s, 0);
    int size = sqlite3_column_bytes(s, 0);
    return std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(size));
  });
}

void SqliteKeyValueStore::SetInt(const std::string& key, int32_t value) {
  connection_->Set(key, kKindInt, [value](sqlite3_stmt* s, int i) { sqlite3_bind_int(s, i, value); });
}

void SqliteKeyValueStore::SetFloat(const std::string& key, float value) {
  connection_->Set(key, kKindFloat, [value](sqlite3_stmt* s, int i) { sqlite3_bind_double(s, i, value); });
}

void SqliteKeyValueStore::SetString(const std::string& key, const std::string& value) {
  connection_->Set(key, kKindString, [&value](sqlite3_stmt* s, int i) { BindText(s, i, value); });
}

bool SqliteKeyValueStore::HasKey(const std::string& key) const {
  sqlite3_stmt* has = connection_->has;
  if (!has) return false;
  StatementReset reset(has);
  BindText(has, 1, key);
  int rc = sqlite3_step(has);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
    LogError("Could not look up preference '" + key + "': " + ErrorText(connection_->db, rc));
  }
  return rc == SQLITE_ROW;
}

}  // namespace engine
