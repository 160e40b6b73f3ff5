#pragma once
// The one door to translated text. The message catalogue installs itself here once it is
// loaded; until then (and for keys it does not know) a key reads as itself, so screens still
// show something recognisable.
#include <functional>
#include <optional>
#include <string>

namespace rr {

using MessageLookup = std::function<std::optional<std::string>(const std::string& key)>;

// The translation of `key`, or the key itself.
std::string GetMessage(const std::string& key);

// Installs the catalogue's lookup; an empty function removes it.
void SetMessageSource(MessageLookup lookup);

}  // namespace rr
