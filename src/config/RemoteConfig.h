#pragma once
// The remote configuration service as the game reads it. Until a fetch has been activated it
// reports not initialised and every read gives its default.
#include <charconv>
#include <cstdint>
#include <map>
#include <string>

namespace rr {

class RemoteConfig {
 public:
  static bool IsInit() { return State().initialised; }
  static std::string GetString(const std::string& key, const std::string& defaultValue = "") {
    auto& s = State();
    auto it = s.values.find(key);
    return it == s.values.end() ? defaultValue : it->second;
  }
  // An integer value; the key's built-in default until the values are active, or when the key is
  // unknown or its value is not a whole number.
  static int GetInt(const std::string& key) {
    auto& s = State();
    auto it = s.values.find(key);
    if (!s.initialised || it == s.values.end()) return DefaultInt(key);
    int64_t value = 0;
    const std::string& text = it->second;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size()) return DefaultInt(key);
    return static_cast<int32_t>(value);  // the service reads 64 bits; the game keeps 32
  }
  static int DefaultInt(const std::string& key) {
    static const std::map<std::string, int> defaults = {
        {"IN_APP_REVIEWS_COUNTER_1", 5}, {"IN_APP_REVIEWS_COUNTER_2", 10}, {"IN_APP_REVIEWS_COUNTER_3", 20}};
    auto it = defaults.find(key);
    return it == defaults.end() ? 0 : it->second;
  }
  // Called with the activated values (and by tests).
  static void Activate(std::map<std::string, std::string> values) {
    State().values = std::move(values);
    State().initialised = true;
  }
  static void Reset() { State() = {}; }

 private:
  struct Data {
    bool initialised = false;
    std::map<std::string, std::string> values;
  };
  static Data& State() {
    static thread_local Data data;
    return data;
  }
};

}  // namespace rr
