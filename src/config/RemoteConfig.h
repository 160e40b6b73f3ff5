#pragma once
// The remote configuration service as the game reads it. Until a fetch has been activated it
// reports not initialised and every read gives its default.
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
    static Data data;
    return data;
  }
};

}  // namespace rr
