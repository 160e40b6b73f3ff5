/*
 * Keeps one message catalogue per thread and answers text lookups from it. Instance creates the
 * catalogue on first use and installs it as the message source; its constructor picks a language,
 * and SetLanguage loads that language's file through ParseMessages. Keys in the file and keys
 * asked for both pass through ProcessMessage, which is what makes them match whatever their letter
 * case.
 */
#include "localization/Localization.h"

#include <map>

#include "core/Prefs.h"
#include "core/StringExtension.h"
#include "engine/core/Log.h"
#include "engine/core/Utf8.h"
#include "localization/Language.h"
#include "core/MessageSource.h"

namespace rr {
namespace {

std::unique_ptr<Localization>& Slot() {
  static thread_local std::unique_ptr<Localization> instance;
  return instance;
}

std::function<std::string()>& SystemLanguage() {
  static thread_local std::function<std::string()> provider;
  return provider;
}

// "YOU_WIN" -> "10" for every declared code.
const std::map<std::string, std::string>& CodeKeys() {
  static const std::map<std::string, std::string> keys = [] {
    std::map<std::string, std::string> out;
    for (const auto& [name, value] : engine::TableOf<MessageCode>().Entries())
      out.emplace(StringExtension::ToUpperWithUnderscoreCharacter(name), std::to_string(value));
    return out;
  }();
  return keys;
}

// Empty pieces are kept: "a//b" gives three parts, and text without the separator comes back as
// one.
std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  size_t from = 0;
  for (size_t at = text.find(separator); at != std::string::npos; at = text.find(separator, from)) {
    parts.push_back(text.substr(from, at - from));
    from = at + 1;
  }
  parts.push_back(text.substr(from));
  return parts;
}

bool IsTrimmed(char32_t c, bool isFullTrim) { return isFullTrim ? engine::IsWhiteSpace(c) : c == U' '; }

// The first text looked up in a running world creates the catalogue.
const bool kMakesMessageSource = (SetMessageSourceMaker([] { Localization::Instance(); }), true);

}  // namespace

// The source calls Instance() on each lookup instead of holding a pointer to one particular
// catalogue.
Localization& Localization::Instance() {
  std::unique_ptr<Localization>& slot = Slot();
  if (!slot) {
    slot.reset(new Localization());
    SetMessageSource(
        [](const std::string& key) -> std::optional<std::string> { return Instance().GetMessage(key); });
  }
  return *slot;
}

// The collection kept for the localization directory is dropped along with the catalogue, and the
// message source is emptied so that it does not bring the catalogue back.
void Localization::Reset() {
  Slot().reset();
  SetMessageSource({});
  ResourcesCollection<TextAsset>::AllObjects().erase(LOCALIZATIONS_DIR);
}

// Set this before the first Instance() on the same thread: the provider is consulted only while a
// catalogue is being constructed.
void Localization::SetSystemLanguageProvider(std::function<std::string()> provider) {
  SystemLanguage() = std::move(provider);
}

// "uk_UA" is cut to "uk" and accepted; "en_RU" is cut to "en" and refused, since the country does
// not count.
bool Localization::IsRussianSpeaking(const std::string& systemLanguage) {
  // The language part of "ll", "ll_CC", "ll-CC" or "ll_CC.UTF-8".
  std::string part = systemLanguage.substr(0, systemLanguage.find_first_of("_-.@"));
  for (char& c : part)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return part == "ru" || part == "be" || part == "uk";
}

// A saved language wins over the system's. If neither gives a code, the empty string becomes the
// default language in SetLanguage.
Localization::Localization() {
  language = Prefs::GetString(Prefs::LANGUAGE, "");
  // The automatic choice is not stored, so a later change of the system language still counts.
  if (language.empty() && SystemLanguage() && IsRussianSpeaking(SystemLanguage()()))
    language = RUSSIAN_LANGUAGE;
  SetLanguage(language, false);
}

// Passes false because the code has just come from the preferences.
void Localization::ReadSavedLanguage() {
  const std::string saved = Prefs::GetString(Prefs::LANGUAGE, "");
  if (!saved.empty() && saved != language) SetLanguage(saved, false);
}

// Any code other than the Russian one falls back to the default, so what is stored and loaded is
// one of these two.
void Localization::SetLanguage(const std::string& code, bool isSave) {
  language = code == RUSSIAN_LANGUAGE ? RUSSIAN_LANGUAGE : DEFAULT_LANGUAGE;
  if (isSave) Prefs::SetString(Prefs::LANGUAGE, language);
  LoadMessages();
}

void Localization::LoadMessages() {
  // Cleared before the file is fetched, so a missing file leaves no text of the former language
  // and lookups give their defaults.
  messages.clear();
  std::shared_ptr<TextAsset> file = locFiles.GetObject(language);
  if (!file) return;
  for (auto& [key, message] : ParseMessages(file->text)) {
    // The first entry wins; a repeated key is a slip in the file, worth a line in the log.
    if (!messages.emplace(key, std::move(message)).second)
      engine::LogWarning(std::string(LOCALIZATIONS_DIR) + "/" + language + ": key '" + key +
                         "' appears again; the first entry is kept");
  }
}

// Works on whole code points, so trimming and upper-casing never split a UTF-8 character. The pair
// of a backslash and a small n becomes a line break before upper-casing could turn it into a
// capital N.
std::string Localization::ProcessMessage(const std::string& message, bool isFullTrim) {
  std::u32string text;
  text.reserve(message.size());
  for (size_t at = 0; at < message.size();) text.push_back(engine::NextCodePoint(message, at));
  size_t begin = 0, end = text.size();
  while (begin < end && IsTrimmed(text[begin], isFullTrim)) ++begin;
  while (end > begin && IsTrimmed(text[end - 1], isFullTrim)) --end;
  std::string out;
  out.reserve(message.size());
  for (size_t i = begin; i < end; ++i) {
    if (text[i] == U'\\' && i + 1 < end && text[i + 1] == U'n') {
      out += '\n';
      ++i;
    } else {
      engine::AppendUpper(out, text[i]);
    }
  }
  return out;
}

Localization::Entries Localization::ParseMessages(const std::string& fileText) {
  Entries entries;
  for (const std::string& line : Split(fileText, '\n')) {
    std::vector<std::string> parts = Split(line, '/');
    // A line needs exactly one slash, so neither key nor message can contain one; the # must be
    // the very first character.
    if (parts.size() != 2 || parts[0].starts_with('#')) continue;
    std::string key = ProcessMessage(parts[0], false);
    // Declared names are filed under their number, the form in which the MessageCode overload of
    // GetMessage asks for them.
    if (auto code = CodeKeys().find(key); code != CodeKeys().end()) key = code->second;
    entries.emplace_back(std::move(key), ProcessMessage(parts[1], false));
  }
  return entries;
}

// The key loses all surrounding white space, not just blanks. On a miss the default gets the same
// upper-casing and line breaks as a message from the file.
std::string Localization::GetMessage(const std::string& text, const std::string& defaultValue) const {
  auto found = messages.find(ProcessMessage(text, true));
  return found != messages.end() ? found->second : ProcessMessage(defaultValue, false);
}

std::string Localization::GetMessage(MessageCode code, const std::string& defaultValue) const {
  return GetMessage(std::to_string(static_cast<int32_t>(code)), defaultValue);
}

std::string CurrentLanguageCode() { return Localization::Instance().Language(); }

}  // namespace rr
