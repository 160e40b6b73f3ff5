#pragma once
// The platform for tests and headless runs: a settable language, and web pages "opened" into a
// list instead of a browser.
#include <vector>

#include "engine/platform/Platform.h"

namespace engine {

class HeadlessPlatform : public Platform {
 public:
  explicit HeadlessPlatform(std::string language = "en_US", std::string appName = "Ricochet Rink",
                            std::string appVersion = "0.0.0", std::filesystem::path dataDirectory = {});

  void SetLanguageCode(std::string code) { language_ = std::move(code); }
  const std::vector<std::string>& OpenedUrls() const { return opened_; }

  std::string LanguageCode() const override { return language_; }
  bool OpenURL(const std::string& url) override;
  std::string AppName() const override { return appName_; }
  std::string AppVersion() const override { return appVersion_; }
  std::filesystem::path DataDirectory() const override { return dataDirectory_; }

 private:
  std::string language_, appName_, appVersion_;
  std::filesystem::path dataDirectory_;
  std::vector<std::string> opened_;
};

}  // namespace engine
