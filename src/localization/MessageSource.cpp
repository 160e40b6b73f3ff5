#include "localization/MessageSource.h"

#include <utility>

namespace rr {
namespace {

MessageLookup& Source() {
  static MessageLookup source;
  return source;
}

}  // namespace

std::string GetMessage(const std::string& key) {
  if (const MessageLookup& source = Source()) {
    if (std::optional<std::string> text = source(key)) return *std::move(text);
  }
  return key;
}

void SetMessageSource(MessageLookup lookup) { Source() = std::move(lookup); }

}  // namespace rr
