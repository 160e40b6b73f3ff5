/*
 * Keeps each value in a variant under its key, so the last Set decides both value and type. The
 * typed getters share one lookup that answers only for the type held.
 */
#include "engine/storage/MemoryKeyValueStore.h"

namespace engine {

// After SetInt, GetFloat on that key returns nothing, with no conversion.
template <typename T>
std::optional<T> MemoryKeyValueStore::Get(const std::string& key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  if (const T* value = std::get_if<T>(&it->second)) return *value;
  return std::nullopt;
}

std::optional<int32_t> MemoryKeyValueStore::GetInt(const std::string& key) const { return Get<int32_t>(key); }

std::optional<float> MemoryKeyValueStore::GetFloat(const std::string& key) const { return Get<float>(key); }

std::optional<std::string> MemoryKeyValueStore::GetString(const std::string& key) const {
  return Get<std::string>(key);
}

void MemoryKeyValueStore::SetInt(const std::string& key, int32_t value) { values_[key] = value; }

void MemoryKeyValueStore::SetFloat(const std::string& key, float value) { values_[key] = value; }

void MemoryKeyValueStore::SetString(const std::string& key, const std::string& value) { values_[key] = value; }

// True whatever the type, so a typed read can still come back empty.
bool MemoryKeyValueStore::HasKey(const std::string& key) const { return values_.contains(key); }

}  // namespace engine
