#pragma once
// Outside services the controller talks to. The application sets them at start-up; each may be
// missing, and a missing one drops its work.
#include <functional>
#include <memory>
#include <string>

#include "engine/audio/AudioBackend.h"
#include "engine/platform/Analytics.h"
#include "engine/platform/Http.h"
#include "engine/platform/StoreReview.h"

namespace rr {

struct AppServices {
  engine::AnalyticsService* analytics = nullptr;
  // Posts error reports in the background.
  engine::FormPoster* reports = nullptr;
  // The product name and version the platform reports (the error reports carry them).
  std::function<std::string()> productName;
  std::function<std::string()> productVersion;
  // Where sounds play: the device's mixer in a window, a time-keeping twin headless.
  engine::AudioBackend* audio = nullptr;
  // Ends the program as closing its window would; missing where a program does not end itself
  // (a phone, headless runs).
  std::function<void()> quit;
  // Opens a web address in the platform's browser.
  std::function<bool(const std::string&)> openUrl;
  // Makes the store-review service the first time the controller wants to prompt.
  std::function<std::unique_ptr<engine::StoreReviewService>()> makeStoreReview;

  static AppServices& Get() {
    static thread_local AppServices services;  // per thread, like the world
    return services;
  }
};

}  // namespace rr
