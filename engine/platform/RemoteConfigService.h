#pragma once
// A remote configuration service: fetch a document of keys and values, activate it, list its
// keys, read typed values. JsonRemoteConfig keeps the values and reads them; HttpRemoteConfig
// fetches them over HTTP and keeps the last activated document in a file, so a start without
// network still has the last known values; MemoryRemoteConfig hands out a given document.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/Http.h"

namespace engine {

enum class FetchStatus { NoFetchYet, Pending, Success, Failure };

class RemoteConfigService {
 public:
  virtual ~RemoteConfigService() = default;
  // Starts a fetch that takes no values younger than `cacheLifetime` from a cache. `done` runs on
  // the service's worker when the fetch has ended; the future is ready once `done` has returned.
  virtual std::shared_future<void> Fetch(std::chrono::seconds cacheLifetime, std::function<void()> done) = 0;
  virtual FetchStatus LastFetchStatus() const = 0;
  // Makes the fetched values the ones read; false when there are none.
  virtual bool Activate() = 0;
  virtual std::vector<std::string> Keys() const = 0;
  // The active value of a key in the asked form; none when the key is unknown or its value does
  // not read as that form (a text for a number, a fraction for an integer, NaN, infinity).
  virtual std::optional<std::string> GetString(const std::string& key) const = 0;
  virtual std::optional<int64_t> GetLong(const std::string& key) const = 0;
  virtual std::optional<double> GetDouble(const std::string& key) const = 0;
  virtual std::optional<bool> GetBool(const std::string& key) const = 0;
};

// Checks a fetched document: one JSON object of at most a thousand keys whose values are texts,
// numbers or booleans. Values of other kinds are dropped with a warning; a document that is not
// such an object gives none and the reason.
std::optional<nlohmann::json> ParseRemoteDocument(const std::string& text, std::string& error);

class JsonRemoteConfig : public RemoteConfigService {
 public:
  JsonRemoteConfig();
  ~JsonRemoteConfig() override;

  std::shared_future<void> Fetch(std::chrono::seconds cacheLifetime, std::function<void()> done) override;
  FetchStatus LastFetchStatus() const override;
  bool Activate() override;
  std::vector<std::string> Keys() const override;
  std::optional<std::string> GetString(const std::string& key) const override;
  std::optional<int64_t> GetLong(const std::string& key) const override;
  std::optional<double> GetDouble(const std::string& key) const override;
  std::optional<bool> GetBool(const std::string& key) const override;

 protected:
  // On the worker: the new document, or none (the reason goes to the log).
  virtual std::optional<nlohmann::json> FetchDocument(const std::atomic<bool>& cancel) = 0;
  virtual void OnActivated(const nlohmann::json&) {}
  // Derived classes call this first in their destructor: no fetch may run into a half-gone object.
  void StopWorker();

 private:
  mutable std::mutex mutex_;
  FetchStatus status_ = FetchStatus::NoFetchYet;
  std::optional<nlohmann::json> fetched_;
  nlohmann::json active_ = nlohmann::json::object();
  std::unique_ptr<HttpWorker> worker_;
};

class HttpRemoteConfig : public JsonRemoteConfig {
 public:
  // An empty address means no remote configuration: every fetch fails.
  HttpRemoteConfig(std::string url, std::filesystem::path lastKnownFile, HttpLimits limits = {});
  ~HttpRemoteConfig() override;

 protected:
  std::optional<nlohmann::json> FetchDocument(const std::atomic<bool>& cancel) override;
  void OnActivated(const nlohmann::json& document) override;

 private:
  std::string url_;
  std::filesystem::path lastKnownFile_;
  HttpLimits limits_;
};

// A service whose fetch gives a fixed document, or fails when it has none (tests, offline runs).
class MemoryRemoteConfig : public JsonRemoteConfig {
 public:
  explicit MemoryRemoteConfig(std::optional<nlohmann::json> document) : document_(std::move(document)) {}
  ~MemoryRemoteConfig() override;

 protected:
  std::optional<nlohmann::json> FetchDocument(const std::atomic<bool>&) override { return document_; }

 private:
  std::optional<nlohmann::json> document_;
};

}  // namespace engine
