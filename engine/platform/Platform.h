#pragma once
// Services of the device the game runs on: its language, opening a web page, the app's name and
// version, where it may keep files.
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

class Platform {
 public:
  virtual ~Platform() = default;
  // The user's preferred language as "ll_CC" ("ru_RU", "en_US"), or just "ll" when the system
  // names no country; "en_US" when it says nothing.
  virtual std::string LanguageCode() const = 0;
  // Opens a web page; only http:// and https:// addresses, anything else is refused (false).
  virtual bool OpenURL(const std::string& url) = 0;
  virtual std::string AppName() const = 0;
  virtual std::string AppVersion() const = 0;
  // A writable folder for saves and settings.
  virtual std::filesystem::path DataDirectory() const = 0;
};

// An absolute http or https address with a host and nothing that could escape into a command.
bool IsWebUrl(std::string_view url);

}  // namespace engine
