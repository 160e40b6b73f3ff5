/*
 * Answers the platform's questions from SDL, with a fallback where SDL has no answer: en_US for
 * the language and a temporary folder for data. Strings that SDL allocates are copied and then
 * freed here.
 */
#include "engine/platform/SdlPlatform.h"

#include <SDL2/SDL.h>

#include "engine/core/Log.h"

namespace engine {

SdlPlatform::SdlPlatform(std::string organisation, std::string appName, std::string appVersion)
    : organisation_(std::move(organisation)), appName_(std::move(appName)), appVersion_(std::move(appVersion)) {}

// Only the first, most preferred locale counts: "pt" with country "BR" gives "pt_BR", and without
// a country just "pt".
std::string SdlPlatform::LanguageCode() const {
  std::string code = "en_US";
  if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
    if (locales[0].language && locales[0].language[0]) {
      code = locales[0].language;
      if (locales[0].country && locales[0].country[0]) code += std::string("_") + locales[0].country;
    }
    SDL_free(locales);
  }
  return code;
}

bool SdlPlatform::OpenURL(const std::string& url) {
  if (!IsWebUrl(url)) {
    LogWarning("Refused to open '" + url + "': not a web address");
    return false;
  }
  // Success means that the request was handed over, not that a page was opened.
  return SDL_OpenURL(url.c_str()) == 0;
}

std::filesystem::path SdlPlatform::DataDirectory() const {
  std::filesystem::path out;
  if (char* path = SDL_GetPrefPath(organisation_.c_str(), appName_.c_str())) {
    out = path;
    SDL_free(path);
  } else {
    out = std::filesystem::temp_directory_path() / appName_;
  }
  return out;
}

}  // namespace engine
