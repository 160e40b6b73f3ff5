#pragma once
// Persistent store of int32, float and string values under string keys.
#include <cstdint>
#include <optional>
#include <string>

namespace engine {

// Why values cannot be written to the save just now. They are kept in memory
// meanwhile and written once the fault clears.
enum class StoreFault {
  None,
  ReadOnly,  // the save can be read but not written
  DiskFull,  // writing failed for lack of space (or another write error)
  Locked,    // another program holds the save
  Unavailable,  // no save file could be opened
};

class KeyValueStore {
 public:
  virtual ~KeyValueStore() = default;
  virtual std::optional<int32_t> GetInt(const std::string& key) const = 0;
  virtual std::optional<float> GetFloat(const std::string& key) const = 0;
  virtual std::optional<std::string> GetString(const std::string& key) const = 0;
  // A set value reads back at once. A persistent store makes it durable as
  // soon as it can (see the store's own notes).
  virtual void SetInt(const std::string& key, int32_t value) = 0;
  virtual void SetFloat(const std::string& key, float value) = 0;
  virtual void SetString(const std::string& key, const std::string& value) = 0;
  virtual bool HasKey(const std::string& key) const = 0;
  // What is keeping values from being written, for telling the player.
  virtual StoreFault Fault() const { return StoreFault::None; }
};

// The store the game's preferences use; set by the application at start-up.
KeyValueStore* ActiveStore();
void SetActiveStore(KeyValueStore* store);

}  // namespace engine
