#pragma once
// The save file: every preference in one SQLite database. Each Set* is its own
// committed, fsynced transaction, so progress survives a crash or a kill.
// A save file that cannot be used is renamed to "<file>.corrupt-<UTC time>"
// (never deleted) and a new one is started; if no file can be used at all the
// store keeps its values in memory so the game still runs.
// Main thread only.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/storage/KeyValueStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class SqliteKeyValueStore final : public KeyValueStore {
 public:
  // Creates the parent directories and the file when missing. Never throws
  // for a bad file and never returns null.
  static std::unique_ptr<SqliteKeyValueStore> Open(const std::filesystem::path& file);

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

  // False when no save file could be used and values live in memory only.
  bool IsPersistent() const { return persistent_; }
  // The save file asked for in Open().
  const std::filesystem::path& File() const { return file_; }

 private:
  struct Connection;

  SqliteKeyValueStore(std::filesystem::path file, std::unique_ptr<Connection> connection, bool persistent);

  std::filesystem::path file_;
  std::unique_ptr<Connection> connection_;
  bool persistent_;
};

}  // namespace engine
