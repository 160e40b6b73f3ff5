/*
 * Every call asks for the active store afresh and nothing is cached here, so a store that is
 * installed or removed between calls takes effect at once. The typed getters fall back to the
 * caller's default twice: when the key is absent, and when the typed read yields nothing. Format
 * turns the templates of the header into full keys, and MergeRuleFor later recognises those keys
 * by the text in front of the placeholder, so both rely on the same placeholder spelling.
 */
#include "core/Prefs.h"

#include <cstdint>
#include <string_view>

#include "engine/storage/KeyValueStore.h"

namespace rr {
namespace {

static_assert(sizeof(int) == sizeof(int32_t), "preferences store ints as 32 bits");

constexpr std::string_view kPlaceholder = "{0}";

}  // namespace

std::string Prefs::Format(const char* keyFormat, const std::string& value) {
  std::string result = keyFormat ? keyFormat : "";
  // The search resumes behind the inserted text, so a value that itself contains "{0}" is not
  // expanded again and the loop ends. "Hint {0}" with "7" matches at 5, becomes "Hint 7", and the
  // next search starts at 6.
  for (size_t at = result.find(kPlaceholder); at != std::string::npos;
       at = result.find(kPlaceholder, at + value.size())) {
    result.replace(at, kPlaceholder.size(), value);
  }
  return result;
}

engine::MergeRule Prefs::MergeRuleFor(const std::string& key) {
  for (const char* exact : {STAGE_COUNTER, REVIEW_COUNTER, REVIEW_NEXT_STAGE_INDEX, IS_VIEWED_DEMO}) {
    if (key == exact) return engine::MergeRule::Larger;
  }
  for (const char* format : {STAGE_STARS, STAGE_BONUS, HINT}) {
    const std::string_view prefix = std::string_view(format).substr(0, std::string_view(format).find(kPlaceholder));
    // The key must be longer than the prefix: "Stage Stars 7" matches, a bare "Stage Stars " does
    // not.
    if (key.size() > prefix.size() && key.starts_with(prefix)) return engine::MergeRule::Larger;
  }
  return engine::MergeRule::Latest;
}

bool Prefs::Refresh() {
  auto* store = engine::ActiveStore();
  return store && store->Refresh();
}

bool Prefs::HasKey(const std::string& key) {
  auto* store = engine::ActiveStore();
  return store && store->HasKey(key);
}

int Prefs::GetInt(const std::string& key, int defaultValue) {
  auto* store = engine::ActiveStore();
  if (!store || !store->HasKey(key)) return defaultValue;
  return store->GetInt(key).value_or(defaultValue);
}

void Prefs::SetInt(const std::string& key, int value) {
  if (auto* store = engine::ActiveStore()) store->SetInt(key, value);
}

float Prefs::GetFloat(const std::string& key, float defaultValue) {
  auto* store = engine::ActiveStore();
  if (!store || !store->HasKey(key)) return defaultValue;
  return store->GetFloat(key).value_or(defaultValue);
}

void Prefs::SetFloat(const std::string& key, float value) {
  if (auto* store = engine::ActiveStore()) store->SetFloat(key, value);
}

std::string Prefs::GetString(const std::string& key, const std::string& defaultValue) {
  auto* store = engine::ActiveStore();
  if (!store || !store->HasKey(key)) return defaultValue;
  return store->GetString(key).value_or(defaultValue);
}

void Prefs::SetString(const std::string& key, const std::string& value) {
  if (auto* store = engine::ActiveStore()) store->SetString(key, value);
}

bool Prefs::GetBool(const std::string& key, bool defaultValue) {
  auto* store = engine::ActiveStore();
  if (!store || !store->HasKey(key)) return defaultValue;
  auto stored = store->GetInt(key);
  if (!stored) return defaultValue;
  // A stored 2 reads as false, not as the default.
  return *stored == 1;
}

void Prefs::SetBool(const std::string& key, bool value) {
  if (auto* store = engine::ActiveStore()) store->SetInt(key, value ? 1 : 0);
}

}  // namespace rr
