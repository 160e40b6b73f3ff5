#pragma once
// The platform through SDL: preferred locales, the system browser, SDL's per-user data folder.
#include "engine/platform/Platform.h"

namespace engine {

class SdlPlatform : public Platform {
 public:
  // `organisation` and `appName` name the data folder (SDL_GetPrefPath).
  SdlPlatform(std::string organisation, std::string appName, std::string appVersion);

  std::string LanguageCode() const override;
  bool OpenURL(const std::string& url) override;
  std::string AppName() const override { return appName_; }
  std::string AppVersion() const override { return appVersion_; }
  std::filesystem::path DataDirectory() const override;

 private:
  std::string organisation_, appName_, appVersion_;
};

}  // namespace engine
