#pragma once
// The save file: every preference in one SQLite database, with every value
// also held in memory (reads never touch the file).
//
// A Set* is written and fsynced before it returns whenever the file takes it
// at once, so progress survives a crash or a kill. When it does not (another
// program holds the lock, the disk is full, the file is read-only) the value is
// queued and a background thread writes the queue in order, retrying until it
// lands: a frame never waits for the file and no value is dropped.
//
// At open: a read-only file is read and used as it is (never moved). A locked or unreadable one is
// left alone: the game plays on values in memory, and once the file can be read the background
// thread reads it, Refresh() merges it with what was set meanwhile (by the MergeRules) and the
// merged values are written; nothing set in memory is ever written over a file not yet read.
// Only a file that is damaged or not a save is renamed to "<file>.corrupt-<UTC time>" (never
// deleted); the values still readable in it are carried into the new one.
// Set*/Get*/Refresh from the main thread only.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <unordered_map>
#include <variant>

#include "engine/storage/KeyValueStore.h"

namespace engine {

class SqliteKeyValueStore final : public KeyValueStore {
 public:
  // Creates the parent directories and the file when missing. Never throws
  // for a bad file and never returns null.
  // `rules` decide per key how a late-read file merges with values set meanwhile (Latest
  // when empty).
  static std::unique_ptr<SqliteKeyValueStore> Open(const std::filesystem::path& file, MergeRules rules = {});

  // Waits a little for queued values to land; logs the keys of any that could not.
  ~SqliteKeyValueStore() override;
  SqliteKeyValueStore(const SqliteKeyValueStore&) = delete;
  SqliteKeyValueStore& operator=(const SqliteKeyValueStore&) = delete;

  std::optional<int32_t> GetInt(const std::string& key) const override;
  std::optional<float> GetFloat(const std::string& key) const override;
  std::optional<std::string> GetString(const std::string& key) const override;
  void SetInt(const std::string& key, int32_t value) override;
  void SetFloat(const std::string& key, float value) override;
  void SetString(const std::string& key, const std::string& value) override;
  bool HasKey(const std::string& key) const override;
  StoreFault Fault() const override { return fault_.load(); }
  bool Refresh() override;
  std::optional<size_t> Repaired() const override;

  // False when no save file backs the values (none could be opened yet, or
  // the path cannot hold one); they live in memory and writes keep retrying.
  bool IsPersistent() const { return persistent_.load(); }
  // Values set but not yet in the file.
  size_t PendingWrites() const;
  // False while the file's values are not known (it could not be read yet).
  bool HasReadFile() const;
  // Waits until every value set so far is in the file (the file read and merged first when it
  // was not); false on timeout.
  bool Flush(std::chrono::milliseconds timeout);
  // The save file asked for in Open().
  const std::filesystem::path& File() const { return file_; }

  struct Connection;
  // A stored value; monostate is a row of ours whose value we cannot read.
  using Value = std::variant<std::monostate, int32_t, float, std::string>;

 private:
  struct Write {
    std::string key;
    Value value;
  };
  struct Attached;

  SqliteKeyValueStore(std::filesystem::path file, std::unique_ptr<Connection> connection, bool persistent,
                      MergeRules rules);
  // Opens the file for use: read-write, else read-only, else a damaged one set aside and a
  // fresh one made with what could be read of it.
  // `retry` quiets the log line of a file that still cannot be opened.
  static Attached Attach(const std::filesystem::path& file, Connection& connection, bool retry);
  void Set(const std::string& key, Value value);
  // Merges the rows the writer read into the values; under the mutex, on the main thread (or
  // the writer once the main thread is only waiting for it to stop).
  bool AbsorbLocked();
  // Writes one value; only the thread that owns the connection at the time.
  bool TryWrite(const Write& write);
  void WriterLoop();

  std::filesystem::path file_;
  std::unique_ptr<Connection> connection_;
  std::atomic<bool> persistent_;
  std::unordered_map<std::string, Value> values_;
  std::atomic<StoreFault> fault_{StoreFault::None};
  MergeRules rules_;

  // The connection belongs to the writer thread while the queue is not empty
  // and to Set* (under the mutex) while it is.
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Write> queue_;
  // While the file is unread no queued value is written: the writer reads the file into
  // lateRows_ (its keys in lateUnsaved_ not in the file yet) and Refresh() merges them.
  bool unread_ = false;
  std::optional<std::map<std::string, Value>> lateRows_;
  std::set<std::string> lateUnsaved_;
  std::optional<size_t> repaired_;
  bool stopping_ = false;
  std::thread writer_;
};

}  // namespace engine
