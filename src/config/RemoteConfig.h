#pragma once
// The game's front of the remote configuration service: one fetch per run, a flag and a delayed
// event once the values are active, and typed reads with built-in defaults.
#include <future>
#include <memory>
#include <string>

namespace engine {
class RemoteConfigService;
}

namespace rr {

class RemoteConfig {
 public:
  static constexpr const char* VERSION = "VERSION";
  static constexpr const char* VERSION_IOS = "VERSION_IOS";
  static constexpr const char* VERSION_ANDROID = "VERSION_ANDROID";
  static constexpr const char* VERSION_NEWS = "VERSION_NEWS_";
  static constexpr const char* IN_APP_REVIEWS_COUNTER = "IN_APP_REVIEWS_COUNTER_";
  static constexpr const char* NFT_LINK_URL = "NFT_LINK_URL_";
  static constexpr const char* NFT_LINK_TEXT = "NFT_LINK_TEXT_";

  // Starts the fetch; the future is ready once FetchComplete has run. Any thread.
  static std::shared_future<void> FetchDataAsync();
  static bool IsInit();

  // T is int, float, bool or std::string; the key's default until the values are active, when
  // the server has no such key, or when its value does not read as a T.
  template <class T>
  static T Get(const std::string& key);

  // How a key reads as a T, for the settings overlay: Missing (not active, or no such key),
  // Unreadable (a value of another kind) or Ok with the value in `out`.
  enum class Reading { Missing, Unreadable, Ok };
  template <class T>
  static Reading TryGet(const std::string& key, T& out);

  // The service the application provides (none: no remote configuration). Main thread, before
  // the fetch starts or after it has ended.
  static void UseService(engine::RemoteConfigService* service);
  // Not initialised again, as at the start of a run.
  static void Reset();

  // A run's remote configuration belongs to the thread its world runs on; a worker that starts
  // the fetch for it joins that run first.
  struct Run;
  static std::shared_ptr<Run> ThisRun();
  static void JoinRun(std::shared_ptr<Run> run);

 private:
  static void FetchComplete(const std::shared_ptr<Run>& run, engine::RemoteConfigService* service);
  template <class T>
  static T Get(const std::string& key, T defaultValue);
  static std::shared_ptr<Run>& Current();
};

}  // namespace rr

namespace rr {
template <>
int RemoteConfig::Get<int>(const std::string& key);
template <>
float RemoteConfig::Get<float>(const std::string& key);
template <>
bool RemoteConfig::Get<bool>(const std::string& key);
template <>
std::string RemoteConfig::Get<std::string>(const std::string& key);
}  // namespace rr
