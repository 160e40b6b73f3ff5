#include "engine/storage/SqliteKeyValueStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/storage/SqlitePageScan.h"

namespace engine {
namespace fs = std::filesystem;
using Value = SqliteKeyValueStore::Value;

namespace {

// Start-up may wait this long for another instance of the game to finish a
// write; later writes never wait (they are queued instead).
constexpr int kOpenBusyTimeoutMs = 2000;
// How long the writer waits between tries: short for a lock, longer for a
// file that is read-only or a disk that is full.
constexpr auto kRetryMin = std::chrono::milliseconds(20);
constexpr auto kRetryMax = std::chrono::milliseconds(1000);
// How long closing waits for queued values before giving them up: a lock is
// usually let go soon, a read-only file or a full disk rarely.
constexpr auto kCloseWaitLocked = std::chrono::milliseconds(2000);
constexpr auto kCloseWaitOther = std::chrono::milliseconds(200);

// Kinds as stored in the file; text so the file reads well in the sqlite3 shell.
constexpr const char* kKindInt = "int";
constexpr const char* kKindFloat = "float";
constexpr const char* kKindString = "string";

// Files SQLite keeps next to a database; they belong to it and move with it.
constexpr const char* kCompanionSuffixes[] = {"-wal", "-shm", "-journal"};

// What an open failure means for the file on disk.
enum class Failure {
  None,
  Damaged,      // corrupt, not a database, or a table that is not ours: set it aside
  ReadOnly,     // readable, not writable: use it as it is
  Locked,       // another program holds it
  Unavailable,  // cannot be opened at all (a directory, no permission, I/O error)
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
    case SQLITE_ERROR:  // our statements are fixed, so this is the file's schema
    case SQLITE_SCHEMA:
      return Failure::Damaged;
    case SQLITE_READONLY:
      return Failure::ReadOnly;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return Failure::Locked;
    default:
      return Failure::Unavailable;
  }
}

StoreFault WriteFault(int resultCode) {
  switch (resultCode & 0xff) {
    case SQLITE_READONLY: return StoreFault::ReadOnly;
    case SQLITE_FULL:
    case SQLITE_IOERR: return StoreFault::DiskFull;
    default: return StoreFault::Locked;
  }
}

// Whether this process (its effective ids) may write the path.
bool MayWrite(const fs::path& path) { return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0; }

// A save that exists but that this process may not write, or whose folder it may not write
// (the journal lives beside it): read-only permissions or a read-only file system.
bool WritableInPlace(const fs::path& file) {
  const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
  return MayWrite(file) && MayWrite(folder);
}

// SQLite makes a save's WAL and index files with the save's permissions, so a run on a read-only
// save leaves them read-only, which would keep the save read-only once the player frees it: they
// are given the save's permissions again (when they are ours to change).
void FreeCompanions(const fs::path& file) {
  struct stat saved {};
  if (!MayWrite(file) || ::stat(file.c_str(), &saved) != 0) return;
  for (const char* suffix : {"-wal", "-shm"}) {
    const fs::path companion(file.native() + suffix);
    if (::access(companion.c_str(), F_OK) == 0 && !MayWrite(companion)) {
      if (::chmod(companion.c_str(), saved.st_mode & 07777) == 0) {
        Log("Gave '" + companion.string() + "' the save's permissions again");
      }
    }
  }
}

const char* FaultText(StoreFault fault) {
  switch (fault) {
    case StoreFault::None: return "writable again";
    case StoreFault::ReadOnly: return "read-only";
    case StoreFault::DiskFull: return "not writable (disk full or write error)";
    case StoreFault::Locked: return "locked by another program";
    case StoreFault::Unavailable: return "unavailable";
  }
  return "?";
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

std::string ColumnText(sqlite3_stmt* statement, int column) {
  const unsigned char* text = sqlite3_column_text(statement, column);
  int size = sqlite3_column_bytes(statement, column);
  return text ? std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(size)) : std::string();
}

// A row's value as the store reads it: (key, kind, value) in columns 0-2.
Value ReadValue(sqlite3_stmt* s) {
  const std::string kind = ColumnText(s, 1);
  const int type = sqlite3_column_type(s, 2);
  if (kind == kKindInt && type == SQLITE_INTEGER) {
    sqlite3_int64 value = sqlite3_column_int64(s, 2);
    if (value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max()) {
      return static_cast<int32_t>(value);
    }
  } else if (kind == kKindFloat && (type == SQLITE_FLOAT || type == SQLITE_INTEGER)) {
    return static_cast<float>(sqlite3_column_double(s, 2));
  } else if (kind == kKindFloat && type == SQLITE_NULL) {
    return std::numeric_limits<float>::quiet_NaN();  // SQLite stores a bound NaN as NULL
  } else if (kind == kKindString && type == SQLITE_TEXT) {
    return ColumnText(s, 2);
  }
  return std::monostate{};
}

// "file:" URI for a path, escaping what a URI would read as syntax.
std::string FileUri(const fs::path& file, const char* query) {
  std::string uri = "file:";
  for (char c : fs::absolute(file).string()) {
    if (c == '%' || c == '?' || c == '#') {
      const char* hex = "0123456789ABCDEF";
      uri += '%';
      uri += hex[(static_cast<unsigned char>(c) >> 4) & 15];
      uri += hex[static_cast<unsigned char>(c) & 15];
    } else {
      uri += c;
    }
  }
  return uri + "?" + query;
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

// Runs one statement and returns the text of its first result column, if any.
int Run(sqlite3* db, const char* sql, std::string* firstColumn = nullptr) {
  sqlite3_stmt* statement = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
  if (rc != SQLITE_OK) return rc;
  rc = sqlite3_step(statement);
  if (rc == SQLITE_ROW && firstColumn) *firstColumn = ColumnText(statement, 0);
  while (rc == SQLITE_ROW) rc = sqlite3_step(statement);
  sqlite3_finalize(statement);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Reads every row of ours it can. A damaged page ends a scan, so the table is
// read from both ends: rows on either side of the damage are kept.
int ReadRows(sqlite3* db, std::map<std::string, Value>& rows) {
  int last = SQLITE_OK;
  for (const char* sql : {"SELECT key, kind, value FROM prefs", "SELECT key, kind, value FROM prefs ORDER BY key DESC"}) {
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
      rows.emplace(ColumnText(statement, 0), ReadValue(statement));
    }
    sqlite3_finalize(statement);
    if (rc == SQLITE_DONE) return SQLITE_OK;
    last = rc;
  }
  return last;
}

// A value as a page scan found it: (key, kind, value) as the store writes them, else nothing.
std::optional<std::pair<std::string, Value>> ScannedRow(const ScannedRecord& record) {
  using Type = ScannedField::Type;
  if (record.size() != 3 || record[0].type != Type::Text || record[1].type != Type::Text) return std::nullopt;
  const std::string& kind = record[1].bytes;
  const ScannedField& field = record[2];
  Value value;
  if (kind == kKindInt && field.type == Type::Integer && field.integer >= std::numeric_limits<int32_t>::min() &&
      field.integer <= std::numeric_limits<int32_t>::max()) {
    value = static_cast<int32_t>(field.integer);
  } else if (kind == kKindFloat && field.type == Type::Real) {
    value = static_cast<float>(field.real);
  } else if (kind == kKindFloat && field.type == Type::Integer) {
    value = static_cast<float>(field.integer);
  } else if (kind == kKindFloat && field.type == Type::Null) {
    value = std::numeric_limits<float>::quiet_NaN();
  } else if (kind == kKindString && field.type == Type::Text) {
    value = field.bytes;
  } else {
    return std::nullopt;
  }
  return std::pair{record[0].bytes, std::move(value)};
}

// The values still readable in a damaged save: what SQLite reads through the table, then every
// other row found by reading the file (and its WAL) page by page.
std::map<std::string, Value> Salvage(const fs::path& file) {
  std::map<std::string, Value> rows;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(FileUri(file, "mode=ro").c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) ==
      SQLITE_OK) {
    ReadRows(db, rows);
  }
  sqlite3_close_v2(db);
  std::erase_if(rows, [](const auto& row) { return std::holds_alternative<std::monostate>(row.second); });
  auto read = [](const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  for (const ScannedRecord& record : ScanSqliteRecords(read(file), read(file.native() + "-wal"))) {
    if (auto row = ScannedRow(record)) rows.insert(std::move(*row));  // the table's own reading first
  }
  return rows;
}

// The value a key keeps when the file, read late, holds `theirs` and the game set `mine` meanwhile.
Value Merged(MergeRule rule, const Value& theirs, const Value& mine) {
  if (rule == MergeRule::Larger) {
    const auto* a = std::get_if<int32_t>(&theirs);
    const auto* b = std::get_if<int32_t>(&mine);
    if (a && b) return std::max(*a, *b);
    const auto* x = std::get_if<float>(&theirs);
    const auto* y = std::get_if<float>(&mine);
    if (x && y) return std::fmax(*x, *y);  // a NaN loses
  }
  return mine;
}

}  // namespace

struct SqliteKeyValueStore::Connection {
  sqlite3* db = nullptr;
  sqlite3_stmt* set = nullptr;

  Connection() = default;
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection() { Close(); }

  bool IsOpen() const { return set != nullptr; }

  void Close() {
    sqlite3_finalize(set);
    set = nullptr;
    sqlite3_close_v2(db);
    db = nullptr;
  }

  // Also the schema check: a table without these columns or without a unique
  // key fails to prepare.
  int Prepare() {
    for (const char* check : {"SELECT key, kind, value FROM prefs WHERE key = ?1 AND kind = ?2"}) {
      sqlite3_stmt* statement = nullptr;
      int rc = sqlite3_prepare_v2(db, check, -1, &statement, nullptr);
      sqlite3_finalize(statement);
      if (rc != SQLITE_OK) return rc;
    }
    return sqlite3_prepare_v3(db,
                              "INSERT INTO prefs (key, kind, value) VALUES (?1, ?2, ?3)"
                              " ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
                              -1, SQLITE_PREPARE_PERSISTENT, &set, nullptr);
  }

  // Opens the file for reading and writing, ready for use. On failure the
  // connection is closed and `reason` says why.
  Failure Open(const fs::path& file, std::string& reason) {
    Close();
    FreeCompanions(file);
    int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    auto fail = [&](int code, std::string what) {
      reason = std::move(what) + ": " + ErrorText(db, code);
      Close();
      Failure failure = Classify(code);
      return failure == Failure::None ? Failure::Unavailable : failure;
    };
    if (rc != SQLITE_OK) return fail(rc, "open");
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kOpenBusyTimeoutMs);
    // Until the file is known to be good nothing may write to it, not even
    // the checkpoint SQLite runs when the last connection closes.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    // The first read is where SQLite notices a file that is not a database.
    std::string check;
    if ((rc = Run(db, "PRAGMA quick_check", &check)) != SQLITE_OK) return fail(rc, "quick check");
    if (check != "ok") {
      reason = "quick check failed: " + check;
      Close();
      return Failure::Damaged;
    }
    if (sqlite3_db_readonly(db, "main") == 1) {
      reason = "the file is read-only";
      Close();
      return Failure::ReadOnly;
    }
    // An existing table must take our statements as it is: we never alter it.
    std::string existing;
    if ((rc = Run(db, "SELECT 1 FROM sqlite_schema WHERE name = 'prefs' COLLATE NOCASE", &existing)) != SQLITE_OK) {
      return fail(rc, "schema");
    }
    if (!existing.empty() && (rc = Prepare()) != SQLITE_OK) return fail(rc, "schema");

    // From here on the file is ours to change.
    // WAL with FULL sync: each commit is fsynced before the write returns.
    if ((rc = Run(db, "PRAGMA journal_mode = WAL")) != SQLITE_OK) return fail(rc, "journal mode");
    if ((rc = Run(db, "PRAGMA synchronous = FULL")) != SQLITE_OK) return fail(rc, "synchronous");
    if (existing.empty()) {
      // Untyped value column: SQLite keeps each value's own storage class.
      rc = Run(db,
               "CREATE TABLE prefs ("
               " key TEXT PRIMARY KEY NOT NULL,"
               " kind TEXT NOT NULL,"
               " value"
               ") WITHOUT ROWID");
      if (rc != SQLITE_OK) return fail(rc, "create table");
      if ((rc = Prepare()) != SQLITE_OK) return fail(rc, "prepare");
    }
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    // A write that meets a lock is queued, not waited for.
    sqlite3_busy_timeout(db, 0);
    return Failure::None;
  }

  // Reads every value of a file that may not be written: read-only; else, a WAL with no index
  // file beside it that cannot be made (a read-only file system), from a private copy of both;
  // else as an unchanging file (what the WAL holds is not seen then).
  static Failure ReadOnly(const fs::path& file, std::map<std::string, Value>& rows, std::string& reason) {
    auto read = [&](const std::string& name, int flags) {
      sqlite3* db = nullptr;
      int rc = sqlite3_open_v2(name.c_str(), &db, flags, nullptr);
      if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(db, kOpenBusyTimeoutMs);
        std::string check;
        rc = Run(db, "PRAGMA quick_check", &check);
        if (rc == SQLITE_OK && check != "ok") rc = SQLITE_CORRUPT;
        if (rc == SQLITE_OK) {
          std::string existing;
          rc = Run(db, "SELECT 1 FROM sqlite_schema WHERE name = 'prefs' COLLATE NOCASE", &existing);
          if (rc == SQLITE_OK && !existing.empty()) rc = ReadRows(db, rows);
        }
      }
      if (rc != SQLITE_OK) reason = "read-only open: " + ErrorText(db, rc);
      sqlite3_close_v2(db);
      if (rc == SQLITE_OK) return Failure::None;
      rows.clear();
      return Classify(rc) == Failure::None ? Failure::Unavailable : Classify(rc);
    };
    const int readOnly = SQLITE_OPEN_READONLY | SQLITE_OPEN_URI;
    // Other failures may be of the way of reading, so the next way is tried.
    auto final = [](Failure failure) {
      return failure == Failure::None || failure == Failure::Damaged || failure == Failure::Locked;
    };
    Failure failure = read(FileUri(file, "mode=ro"), readOnly);
    if (final(failure)) return failure;
    std::error_code ec;
    if (const fs::path wal(file.native() + "-wal"); fs::file_size(wal, ec) > 0 && !ec) {
      static std::atomic<int> copies{0};
      const fs::path folder = fs::temp_directory_path(ec) /
                              ("rr-save-copy-" + std::to_string(::getpid()) + "-" + std::to_string(++copies));
      const fs::path copy = folder / "save";
      if (!ec && fs::create_directories(folder, ec) && fs::copy_file(file, copy, ec) &&
          fs::copy_file(wal, copy.native() + "-wal", ec)) {
        failure = read(copy.string(), SQLITE_OPEN_READWRITE);
      }
      fs::remove_all(folder, ec);
      if (final(failure)) return failure;
    }
    return read(FileUri(file, "immutable=1"), readOnly);
  }

  int Write(const std::string& key, const Value& value) {
    StatementReset reset(set);
    BindText(set, 1, key);
    if (const auto* i = std::get_if<int32_t>(&value)) {
      sqlite3_bind_text(set, 2, kKindInt, -1, SQLITE_STATIC);
      sqlite3_bind_int(set, 3, *i);
    } else if (const auto* f = std::get_if<float>(&value)) {
      sqlite3_bind_text(set, 2, kKindFloat, -1, SQLITE_STATIC);
      sqlite3_bind_double(set, 3, *f);
    } else if (const auto* s = std::get_if<std::string>(&value)) {
      sqlite3_bind_text(set, 2, kKindString, -1, SQLITE_STATIC);
      BindText(set, 3, *s);
    }
    int rc = sqlite3_step(set);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
  }

  // Writes many values as one transaction.
  int WriteAll(const std::map<std::string, Value>& rows) {
    int rc = Run(db, "BEGIN IMMEDIATE");
    for (const auto& [key, value] : rows) {
      if (rc == SQLITE_OK) rc = Write(key, value);
    }
    if (rc == SQLITE_OK) return Run(db, "COMMIT");
    Run(db, "ROLLBACK");
    return rc;
  }
};

struct SqliteKeyValueStore::Attached {
  bool read = false;        // `rows` are what the file holds (or all that could be read of it)
  bool persistent = false;  // a file backs the values
  StoreFault fault = StoreFault::None;
  std::map<std::string, Value> rows;
  std::set<std::string> unsaved;  // keys of `rows` not in the file yet
  std::optional<size_t> repaired;  // a damaged file was set aside: how many of its values were kept
};

SqliteKeyValueStore::Attached SqliteKeyValueStore::Attach(const fs::path& file, Connection& connection, bool retry) {
  std::error_code ec;
  // A failure here shows up as a failed open just below.
  if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);

  Attached result;
  std::string reason;
  Failure failure = connection.Open(file, reason);
  if (failure == Failure::None) {
    if (int rc = ReadRows(connection.db, result.rows); rc != SQLITE_OK) {
      LogError("Could not read every value of save file '" + file.string() + "': " + ErrorText(connection.db, rc));
    }
    result.read = result.persistent = true;
    return result;
  }

  // A file that can be read but not written is used as it is; values set
  // meanwhile are written once it can be.
  if (failure == Failure::ReadOnly || (failure == Failure::Unavailable && fs::is_regular_file(file, ec))) {
    std::string readReason;
    Failure read = Connection::ReadOnly(file, result.rows, readReason);
    if (read == Failure::None) {
      // A file and folder this process may write, on a file system that takes writes, failed
      // for want of room (or a write error), not for being read-only.
      result.fault =
          failure == Failure::Unavailable && WritableInPlace(file) ? StoreFault::DiskFull : StoreFault::ReadOnly;
      LogError("Save file '" + file.string() + "' is " + FaultText(result.fault) + " (" + reason +
               "); its values are used and new ones are kept until it can be written");
      result.read = result.persistent = true;
      return result;
    }
    if (read == Failure::Damaged) failure = read;
    reason += "; " + readReason;
  }

  // Only a file we are sure is damaged is moved; a busy or unreadable-for-now
  // file stays where it is for the next start.
  if (failure == Failure::Damaged && fs::is_regular_file(file, ec)) {
    std::string moveError;
    if (auto aside = MoveAside(file, moveError)) {
      result.rows = Salvage(*aside);
      result.read = true;
      result.repaired = result.rows.size();
      failure = connection.Open(file, reason);
      if (failure == Failure::None) {
        int rc = result.rows.empty() ? SQLITE_OK : connection.WriteAll(result.rows);
        LogError("Save file '" + file.string() + "' could not be used (" + reason + "); moved it to '" +
                 aside->string() + "' and started a new one with the " + std::to_string(result.rows.size()) +
                 " values still readable in it" +
                 (rc == SQLITE_OK ? "" : " (not saved yet: " + ErrorText(connection.db, rc) + ")"));
        if (rc != SQLITE_OK) {
          for (const auto& row : result.rows) result.unsaved.insert(row.first);
        }
        result.persistent = true;
        return result;
      }
      for (const auto& row : result.rows) result.unsaved.insert(row.first);
    } else {
      // What can be read is still used; the file stays as it is.
      result.rows = Salvage(file);
      result.read = true;
      LogError("Save file '" + file.string() + "' could not be used (" + reason +
               ") and could not be moved aside: " + moveError);
    }
  }

  if (!retry) {
    LogError("Could not open save file '" + file.string() + "' (" + reason + "); progress is kept in memory and " +
             (result.read ? "written once the file can be opened" : "merged with the file once it can be read"));
  }
  result.fault = failure == Failure::Locked ? StoreFault::Locked : StoreFault::Unavailable;
  return result;
}

std::unique_ptr<SqliteKeyValueStore> SqliteKeyValueStore::Open(const fs::path& file, MergeRules rules) {
  auto connection = std::make_unique<Connection>();
  Attached attached = Attach(file, *connection, false);
  auto store = std::unique_ptr<SqliteKeyValueStore>(
      new SqliteKeyValueStore(file, std::move(connection), attached.persistent, std::move(rules)));
  std::lock_guard lock(store->mutex_);
  store->fault_ = attached.fault;
  store->unread_ = !attached.read;
  store->repaired_ = attached.repaired;
  store->values_.insert(attached.rows.begin(), attached.rows.end());
  for (const auto& key : attached.unsaved) store->queue_.push_back({key, store->values_[key]});
  store->changed_.notify_all();
  return store;
}

SqliteKeyValueStore::SqliteKeyValueStore(fs::path file, std::unique_ptr<Connection> connection, bool persistent,
                                         MergeRules rules)
    : file_(std::move(file)), connection_(std::move(connection)), persistent_(persistent), rules_(std::move(rules)) {
  writer_ = std::thread([this] { WriterLoop(); });
}

SqliteKeyValueStore::~SqliteKeyValueStore() {
  {
    std::lock_guard lock(mutex_);
    AbsorbLocked();
    stopping_ = true;
  }
  changed_.notify_all();
  writer_.join();
  if (!queue_.empty()) {
    std::string keys;
    for (const auto& write : queue_) keys += (keys.empty() ? "'" : ", '") + write.key + "'";
    LogError("Could not save " + std::to_string(queue_.size()) + " values to '" + file_.string() + "' (" +
             FaultText(fault_.load()) + "): " + keys);
  }
}

template <typename T>
static std::optional<T> Find(const std::unordered_map<std::string, Value>& values, const std::string& key) {
  auto it = values.find(key);
  if (it == values.end()) return std::nullopt;
  if (const T* value = std::get_if<T>(&it->second)) return *value;
  return std::nullopt;
}

std::optional<int32_t> SqliteKeyValueStore::GetInt(const std::string& key) const { return Find<int32_t>(values_, key); }

std::optional<float> SqliteKeyValueStore::GetFloat(const std::string& key) const { return Find<float>(values_, key); }

std::optional<std::string> SqliteKeyValueStore::GetString(const std::string& key) const {
  return Find<std::string>(values_, key);
}

bool SqliteKeyValueStore::HasKey(const std::string& key) const { return values_.contains(key); }

void SqliteKeyValueStore::SetInt(const std::string& key, int32_t value) { Set(key, value); }

void SqliteKeyValueStore::SetFloat(const std::string& key, float value) { Set(key, value); }

void SqliteKeyValueStore::SetString(const std::string& key, const std::string& value) { Set(key, value); }

void SqliteKeyValueStore::Set(const std::string& key, Value value) {
  values_[key] = value;
  Write write{key, std::move(value)};
  std::lock_guard lock(mutex_);
  // With nothing queued the connection is free: write at once when the file
  // is open, so the value is durable before the call returns.
  if (!unread_ && queue_.empty() && connection_->IsOpen() && TryWrite(write)) return;
  queue_.push_back(std::move(write));
  changed_.notify_all();
}

bool SqliteKeyValueStore::TryWrite(const Write& write) {
  int rc = SQLITE_OK;
  if (!connection_->IsOpen()) {
    std::string reason;
    Failure failure = connection_->Open(file_, reason);
    if (failure != Failure::None) {
      std::error_code ec;
      const bool readOnly = failure == Failure::ReadOnly ||
                            (failure == Failure::Unavailable && fs::is_regular_file(file_, ec) && !WritableInPlace(file_));
      StoreFault fault = readOnly ? StoreFault::ReadOnly
                         : failure == Failure::Locked ? StoreFault::Locked
                         : persistent_                ? StoreFault::DiskFull
                                                      : StoreFault::Unavailable;
      if (fault_.exchange(fault) != fault) {
        LogError("Save file '" + file_.string() + "' is " + FaultText(fault) + " (" + reason + "); retrying");
      }
      return false;
    }
    persistent_ = true;
  }
  rc = connection_->Write(write.key, write.value);
  if (rc == SQLITE_OK) {
    if (fault_.exchange(StoreFault::None) != StoreFault::None) {
      Log("Save file '" + file_.string() + "' is writable again");
    }
    return true;
  }
  StoreFault fault = WriteFault(rc);
  if (fault_.exchange(fault) != fault) {
    LogError("Could not save preference '" + write.key + "' to '" + file_.string() + "' (" + FaultText(fault) +
             "): " + ErrorText(connection_->db, rc) + "; kept in memory and retrying");
  }
  // A file gone read-only is opened again when it may be written.
  if (fault == StoreFault::ReadOnly) connection_->Close();
  return false;
}

bool SqliteKeyValueStore::AbsorbLocked() {
  if (!unread_ || !lateRows_) return false;
  std::map<std::string, Value> theirs = std::move(*lateRows_);
  lateRows_.reset();
  unread_ = false;

  // Nothing had been read, so every value in memory was set in this run, and queued.
  std::vector<std::string> order;  // keys as last set
  std::set<std::string> queued;
  for (auto it = queue_.rbegin(); it != queue_.rend(); ++it) {
    if (queued.insert(it->key).second) order.push_back(it->key);
  }
  std::reverse(order.begin(), order.end());
  queue_.clear();
  int merged = 0;
  for (auto& [key, mine] : values_) {
    auto it = theirs.find(key);
    if (it == theirs.end()) continue;
    mine = Merged(rules_ ? rules_(key) : MergeRule::Latest, it->second, mine);
    ++merged;
  }
  for (const auto& [key, value] : theirs) {
    if (!std::holds_alternative<std::monostate>(value)) values_.emplace(key, value);
  }
  for (const auto& key : order) {
    auto it = theirs.find(key);
    if (it == theirs.end() || !(it->second == values_[key]) || lateUnsaved_.contains(key)) {
      queue_.push_back({key, values_[key]});
    }
  }
  for (const auto& key : lateUnsaved_) {
    if (!queued.contains(key) && values_.contains(key)) queue_.push_back({key, values_[key]});
  }
  lateUnsaved_.clear();
  Log("Save file '" + file_.string() + "' read: " + std::to_string(theirs.size()) + " values, " +
      std::to_string(merged) + " of them merged with those set meanwhile");
  changed_.notify_all();
  return true;
}

bool SqliteKeyValueStore::Refresh() {
  std::lock_guard lock(mutex_);
  return AbsorbLocked();
}

std::optional<size_t> SqliteKeyValueStore::Repaired() const {
  std::lock_guard lock(mutex_);
  return repaired_;
}

bool SqliteKeyValueStore::HasReadFile() const {
  std::lock_guard lock(mutex_);
  return !unread_;
}

void SqliteKeyValueStore::WriterLoop() {
  std::unique_lock lock(mutex_);
  auto delay = kRetryMin;
  std::optional<std::chrono::steady_clock::time_point> deadline;
  // The work is reading a file not read yet, else writing the queue.
  auto hasWork = [&] { return unread_ ? !lateRows_.has_value() : !queue_.empty(); };
  for (;;) {
    changed_.wait(lock, [&] { return stopping_ || hasWork(); });
    if (stopping_ && !deadline) {
      deadline = std::chrono::steady_clock::now() +
                 (fault_.load() == StoreFault::Locked ? kCloseWaitLocked : kCloseWaitOther);
    }
    // The main thread only waits for the writer now, so a late read may be merged here.
    if (stopping_) AbsorbLocked();
    if (!hasWork() || (deadline && std::chrono::steady_clock::now() >= *deadline)) {
      if (stopping_) return;
      continue;
    }
    bool done = false;
    if (unread_) {
      lock.unlock();
      Attached attached = Attach(file_, *connection_, true);
      lock.lock();
      if (attached.read) {
        persistent_ = attached.persistent;
        lateRows_ = std::move(attached.rows);
        lateUnsaved_ = std::move(attached.unsaved);
        repaired_ = attached.repaired;
        done = true;
      }
      if (fault_.exchange(attached.fault) != attached.fault && attached.fault != StoreFault::None) {
        LogError("Save file '" + file_.string() + "' is " + FaultText(attached.fault) + " (not read yet); retrying");
      }
    } else {
      Write front = queue_.front();
      lock.unlock();
      done = TryWrite(front);
      lock.lock();
      if (done) queue_.pop_front();
    }
    if (done) {
      delay = kRetryMin;
      changed_.notify_all();
      continue;
    }
    changed_.wait_for(lock, delay, [&] { return stopping_ && !deadline; });
    delay = std::min(delay * 2, kRetryMax);
    if (deadline) delay = std::min(delay, std::chrono::milliseconds(100));
  }
}

size_t SqliteKeyValueStore::PendingWrites() const {
  std::lock_guard lock(mutex_);
  return queue_.size();
}

bool SqliteKeyValueStore::Flush(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, timeout, [&] {
    AbsorbLocked();
    return queue_.empty();
  });
}

}  // namespace engine
