#pragma once
// The one door to translated text. The message catalogue installs itself here when it is
// created; the first lookup in a running world creates it. Without a world (or after the
// source was removed) a key reads as itself, so screens still show something recognisable.
#include <functional>
#include <optional>
#include <string>

namespace rr {

using MessageLookup = std::function<std::optional<std::string>(const std::string& key)>;

// The translation of `key`, or the key itself.
std::string GetMessage(const std::string& key);

// Installs the catalogue's lookup; an empty function removes it.
void SetMessageSource(MessageLookup lookup);

// How the first lookup in a running world creates the catalogue (which then installs its
// lookup). The catalogue sets it when the program starts.
void SetMessageSourceMaker(void (*maker)());

}  // namespace rr
