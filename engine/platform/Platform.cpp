/*
 * Decides whether a text is an http or https address fit to be opened or requested; HttpPerform,
 * FileAnalytics and HeadlessPlatform rely on it.
 */
#include "engine/platform/Platform.h"

#include <cctype>

namespace engine {

bool IsWebUrl(std::string_view url) {
  // The prefix must be given in lower case, since only the address's side is folded.
  auto startsWithNoCase = [&](std::string_view prefix) {
    if (url.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
    return true;
  };
  size_t rest;
  if (startsWithNoCase("https://")) rest = 8;
  else if (startsWithNoCase("http://")) rest = 7;
  else return false;
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7F || c == '"' || c == '\\' || c == '<' || c == '>' || c == '`') return false;
  // The host runs to the first '/', '?' or '#'; it must have something in it besides user info/port.
  std::string_view authority = url.substr(rest);
  authority = authority.substr(0, authority.find_first_of("/?#"));
  if (size_t at = authority.rfind('@'); at != std::string_view::npos) authority = authority.substr(at + 1);
  std::string_view host = authority.substr(0, authority.front() == '[' ? authority.find(']') + 1 : authority.find(':'));
  // Refuses hosts that are empty, "[]" or nothing but dots. For "user@:80" the user info is cut,
  // leaving ":80", whose host part before the colon is empty.
  return !host.empty() && host != "[]" && host.find_first_not_of(".") != std::string_view::npos;
}

}  // namespace engine
