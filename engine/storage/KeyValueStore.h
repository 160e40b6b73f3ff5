#pragma once
// Persistent store of int32, float and string values under string keys.
#include <cstdint>
#include <optional>
#include <string>

namespace engine {

class KeyValueStore {
 public:
  virtual ~KeyValueStore() = default;
  virtual std::optional<int32_t> GetInt(const std::string& key) const = 0;
  virtual std::optional<float> GetFloat(const std::string& key) const = 0;
  virtual std::optional<std::string> GetString(const std::string& key) const = 0;
  // A set value is durable when the call returns.
  virtual void SetInt(const std::string& key, int32_t value) = 0;
  virtual void SetFloat(const std::string& key, float value) = 0;
  virtual void SetString(const std::string& key, const std::string& value) = 0;
  virtual bool HasKey(const std::string& key) const = 0;
};

// The store the game's preferences use; set by the application at start-up.
KeyValueStore* ActiveStore();
void SetActiveStore(KeyValueStore* store);

}  // namespace engine
