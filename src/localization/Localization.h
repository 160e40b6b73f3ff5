#pragma once
// The message catalogue: every text the user sees, in the current language and in upper case.
// Language files are text assets under "Localizations", one per language code; each line
// "key / message" is an entry, anything else is ignored.
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/ResourcesCollection.h"
#include "localization/MessageCode.h"

namespace rr {

class Localization {
 public:
  static constexpr const char* RUSSIAN_LANGUAGE = "ru_RU";
  static constexpr const char* DEFAULT_LANGUAGE = "en_EN";
  static constexpr const char* LOCALIZATIONS_DIR = "Localizations";

  using Entries = std::vector<std::pair<std::string, std::string>>;

  // Created on first use: the stored choice, else Russian on a Russian, Belarusian or Ukrainian
  // system, else English. Installs itself as the game's message source.
  static Localization& Instance();
  // Drops the catalogue and the cached language files, so the next use reads them again.
  static void Reset();
  // The device's language as the platform names it ("ru_RU", "uk", "de-DE"). Only consulted
  // when the catalogue is created; without a provider the system language is unknown.
  static void SetSystemLanguageProvider(std::function<std::string()> provider);
  // True for codes whose language part is ru, be or uk.
  static bool IsRussianSpeaking(const std::string& systemLanguage);

  const std::string& Language() const { return language; }
  // Any code other than ru_RU means English. isSave stores the choice for later runs.
  void SetLanguage(const std::string& code, bool isSave);
  // Takes the stored choice again (a save read late); keeps the current one when none is stored.
  void ReadSavedLanguage();

  // Trims (white space of every kind, or only the space character), turns the two characters
  // \n into a line break and upper-cases with full Unicode case mapping.
  static std::string ProcessMessage(const std::string& message, bool isFullTrim);
  // The entries of a language file in file order, both sides processed, code names replaced by
  // the code's number.
  static Entries ParseMessages(const std::string& fileText);

  // The message for the text, else the default (processed). The key is fully trimmed and
  // upper-cased, so "hello world" finds the entry written "Hello world".
  std::string GetMessage(const std::string& text) const { return GetMessage(text, text); }
  std::string GetMessage(const std::string& text, const std::string& defaultValue) const;
  // Without a default a missing coded message is the empty text.
  std::string GetMessage(MessageCode code) const { return GetMessage(code, ""); }
  std::string GetMessage(MessageCode code, const std::string& defaultValue) const;

 private:
  Localization();
  void LoadMessages();

  std::string language;
  std::unordered_map<std::string, std::string> messages;
  ResourcesCollection<TextAsset> locFiles{LOCALIZATIONS_DIR};
};

}  // namespace rr
