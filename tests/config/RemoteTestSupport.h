#pragma once
// Makes values the active remote configuration, as a fetch that succeeded would.
#include <memory>
#include <nlohmann/json.hpp>

#include "config/RemoteConfig.h"
#include "engine/platform/RemoteConfigService.h"

namespace rr_test {

inline void ActivateRemote(const nlohmann::json& values) {
  static std::unique_ptr<engine::MemoryRemoteConfig> service;
  auto next = std::make_unique<engine::MemoryRemoteConfig>(values);
  rr::RemoteConfig::UseService(next.get());
  rr::RemoteConfig::Reset();
  rr::RemoteConfig::FetchDataAsync().wait();
  service = std::move(next);
}

}  // namespace rr_test
