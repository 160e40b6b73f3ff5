#pragma once
// Key-value store that lives only in memory; behaves like the SQLite store
// (one typed value per key, a read of another type finds nothing). For tests
// and for running without a save file.
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <variant>

#include "engine/storage/KeyValueStore.h"

namespace engine {

class MemoryKeyValueStore final : public KeyValueStore {
 public:
  std::optional<int32_t> GetInt(const std::string& key) const override;
  std::optional<float> GetFloat(const std::string& key) const override;
  std::optional<std::string> GetString(const std::string& key) const override;
  void SetInt(const std::string& key, int32_t value) override;
  void SetFloat(const std::string& key, float value) override;
  void SetString(const std::string& key, const std::string& value) override;
  bool HasKey(const std::string& key) const override;

 private:
  using Value = std::variant<int32_t, float, std::string>;

  template <typename T>
  std::optional<T> Get(const std::string& key) const;

  std::unordered_map<std::string, Value> values_;
};

}  // namespace engine
