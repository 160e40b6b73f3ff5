#pragma once
// Persistent store of int32, float and string values under string keys.
#include <cstddef>
#include <cstdint>
#include <functional>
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

// How a value set while the save could not be read is reconciled with the one the file holds
// once it can be read: the game's own choice (set last), or the larger of two numbers (progress
// that only grows).
enum class MergeRule {
  Latest,
  Larger,
};
using MergeRules = std::function<MergeRule(const std::string& key)>;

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
  // Set once the save was found damaged and replaced by a fresh one: how many of its values
  // were kept, for telling the player.
  virtual std::optional<size_t> Repaired() const { return std::nullopt; }
  // Takes in the values of a save that could not be read at start, once it can be (merged with
  // those set meanwhile). True when values may have changed: whoever keeps a value read from the
  // store reads it again. Main thread, once a frame is enough.
  virtual bool Refresh() { return false; }
};

// The store the game's preferences use; set by the application at start-up.
KeyValueStore* ActiveStore();
void SetActiveStore(KeyValueStore* store);

}  // namespace engine
