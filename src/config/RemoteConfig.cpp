/*
 * Fetches values through a remote configuration service and serves them as typed reads, with the
 * state kept in a Run that each thread reaches through Current(). FetchDataAsync ties the fetch to
 * the caller's Run, and FetchComplete marks that same Run initialised and announces it. Until then
 * TryGet answers Missing and Get returns its default. UseService has to come before the fetch,
 * because a Run without a service finishes at once and stays uninitialised.
 */
#include "config/RemoteConfig.h"

#include <atomic>
#include <cstdint>
#include <limits>
#include <mutex>

#include "core/EventManager.h"
#include "engine/core/Log.h"
#include "engine/platform/RemoteConfigService.h"
#include "localization/Localization.h"

namespace rr {
namespace {


// Left without a general definition, so a type other than the four specialised below fails to
// build instead of being converted silently.
template <class T>
std::optional<T> Read(const engine::RemoteConfigService& s, const std::string& key);

template <>
std::optional<int> Read<int>(const engine::RemoteConfigService& s, const std::string& key) {
  auto v = s.GetLong(key);
  // Kept to 32 bits; a value that does not fit is not read rather than wrapped around.
  if (!v || *v < std::numeric_limits<int32_t>::min() || *v > std::numeric_limits<int32_t>::max()) return std::nullopt;
  return static_cast<int>(*v);
}

template <>
std::optional<float> Read<float>(const engine::RemoteConfigService& s, const std::string& key) {
  auto v = s.GetDouble(key);
  // Tested before narrowing, because a double beyond float's range has no defined conversion. 1e39
  // gives none, and so does an infinity.
  if (!v || *v > std::numeric_limits<float>::max() || *v < -std::numeric_limits<float>::max()) return std::nullopt;
  return static_cast<float>(*v);
}

template <>
std::optional<bool> Read<bool>(const engine::RemoteConfigService& s, const std::string& key) {
  return s.GetBool(key);
}

template <>
std::optional<std::string> Read<std::string>(const engine::RemoteConfigService& s, const std::string& key) {
  return s.GetString(key);
}

// Lets TryGet tell a key the server lacks (Missing) from one whose value does not convert
// (Unreadable).
bool Listed(const engine::RemoteConfigService& s, const std::string& key) {
  for (const std::string& k : s.Keys())
    if (k == key) return true;
  return false;
}

std::string NewsDefault() {
  static const std::string text = "New version is available";
  std::string message = Localization::Instance().GetMessage(text);
  // Getting the key text back is taken as having no translation; the English text is then put in
  // capitals, "NEW VERSION IS AVAILABLE".
  if (message != text) return message;
  for (char& c : message) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return message;
}

}  // namespace

// Held by shared_ptr so that a fetch still under way keeps its Run alive after Reset has replaced
// it. The flag is atomic because the completion may come on another thread than the readers.
struct RemoteConfig::Run {
  std::atomic<bool> initialised{false};
  std::mutex mutex;
  engine::RemoteConfigService* service = nullptr;
  // The bus of the thread the run was made on, where the announcement goes.
  std::shared_ptr<EventManager::LiveBus> bus = EventManager::LiveBusOfThisThread();

  engine::RemoteConfigService* Service() {
    std::lock_guard lock(mutex);
    return service;
  }
};

// Returns a reference so that JoinRun and Reset can replace the thread's Run in place.
std::shared_ptr<RemoteConfig::Run>& RemoteConfig::Current() {
  static thread_local std::shared_ptr<Run> run = std::make_shared<Run>();
  return run;
}

std::shared_ptr<RemoteConfig::Run> RemoteConfig::ThisRun() { return Current(); }

void RemoteConfig::JoinRun(std::shared_ptr<Run> run) {
  // A null run is ignored, which keeps Current() non-null for the callers that dereference it
  // unchecked.
  if (run) Current() = std::move(run);
}

bool RemoteConfig::IsInit() { return Current()->initialised.load(std::memory_order_acquire); }

std::shared_future<void> RemoteConfig::FetchDataAsync() {
  std::shared_ptr<Run> run = Current();
  engine::RemoteConfigService* s = run->Service();
  if (!s) {
    // An already completed future, so a caller that waits on it does not block when there is no
    // service.
    std::promise<void> none;
    none.set_value();
    return none.get_future().share();
  }
  // The callback owns a share of the Run but holds the service as a raw pointer, so the service
  // must outlive the fetch.
  return s->Fetch(std::chrono::seconds(0), [run, s] { FetchComplete(run, s); });
}

void RemoteConfig::FetchComplete(const std::shared_ptr<Run>& run, engine::RemoteConfigService* s) {
  if (s->LastFetchStatus() != engine::FetchStatus::Success) return;
  if (!s->Activate()) return;
  // The order matters: values are activated before the flag is set, since readers go to the
  // service as soon as they see it, and the flag is set before the event, so listeners find
  // IsInit() true. The release store pairs with the acquire load there. A failed fetch leaves the
  // flag false and raises nothing.
  run->initialised.store(true, std::memory_order_release);
  run->bus->RaiseDelayed(EventKey::OnRemoteConfigInited, nullptr);
  engine::Log("Remote data ready");
}

void RemoteConfig::UseService(engine::RemoteConfigService* s) {
  std::shared_ptr<Run> run = Current();
  std::lock_guard lock(run->mutex);
  run->service = s;
}

// A new run: a completion still on its way belongs to the old one and changes nothing here.
void RemoteConfig::Reset() {
  engine::RemoteConfigService* s = Current()->Service();
  Current() = std::make_shared<Run>();
  // The service carries over, so a new fetch needs no second UseService.
  Current()->service = s;
}

template <class T>
RemoteConfig::Reading RemoteConfig::TryGet(const std::string& key, T& out) {
  engine::RemoteConfigService* s = IsInit() ? Current()->Service() : nullptr;
  if (!s || !Listed(*s, key)) return Reading::Missing;
  auto value = Read<T>(*s, key);
  if (!value) return Reading::Unreadable;
  // Written only on Ok; otherwise the caller's preset value stays, which RemoteValue relies on.
  out = *value;
  return Reading::Ok;
}

template <class T>
T RemoteConfig::Get(const std::string& key, T defaultValue) {
  T value{};
  switch (TryGet<T>(key, value)) {
    case Reading::Ok: return value;
    case Reading::Unreadable:
      engine::LogWarning("Remote value " + key + " is not of the kind asked for; its default is used");
      return defaultValue;
    case Reading::Missing: break;
  }
  return defaultValue;
}

template <>
int RemoteConfig::Get<int>(const std::string& key) {
  // Any other key falls back to 0, for example IN_APP_REVIEWS_COUNTER_4.
  int fallback = 0;
  if (key == "IN_APP_REVIEWS_COUNTER_1") fallback = 5;
  else if (key == "IN_APP_REVIEWS_COUNTER_2") fallback = 10;
  else if (key == "IN_APP_REVIEWS_COUNTER_3") fallback = 20;
  return Get<int>(key, fallback);
}

template <>
float RemoteConfig::Get<float>(const std::string& key) {
  return Get<float>(key, 0.f);
}

template <>
bool RemoteConfig::Get<bool>(const std::string& key) {
  return Get<bool>(key, false);
}

template <>
std::string RemoteConfig::Get<std::string>(const std::string& key) {
  if (key == "VERSION_NEWS_en_EN" || key == "VERSION_NEWS_ru_RU") return Get<std::string>(key, NewsDefault());
  return Get<std::string>(key, std::string{});
}

// The template bodies live in this source, so other sources link against these instantiations. A
// new type needs a Read specialisation and a line here.
template RemoteConfig::Reading RemoteConfig::TryGet<int>(const std::string&, int&);
template RemoteConfig::Reading RemoteConfig::TryGet<float>(const std::string&, float&);
template RemoteConfig::Reading RemoteConfig::TryGet<bool>(const std::string&, bool&);
template RemoteConfig::Reading RemoteConfig::TryGet<std::string>(const std::string&, std::string&);

}  // namespace rr
