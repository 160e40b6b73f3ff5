/*
 * Serves back the values given at construction, and OpenURL only records addresses that pass
 * IsWebUrl. An empty data directory becomes a path under the system's temporary folder, which is
 * not created here.
 */
#include "engine/platform/HeadlessPlatform.h"

namespace engine {

HeadlessPlatform::HeadlessPlatform(std::string language, std::string appName, std::string appVersion,
                                   std::filesystem::path dataDirectory)
    : language_(std::move(language)),
      appName_(std::move(appName)),
      appVersion_(std::move(appVersion)),
      dataDirectory_(dataDirectory.empty() ? std::filesystem::temp_directory_path() / "ricochet-rink"
                                           : std::move(dataDirectory)) {}

bool HeadlessPlatform::OpenURL(const std::string& url) {
  if (!IsWebUrl(url)) return false;
  opened_.push_back(url);
  return true;
}

}  // namespace engine
