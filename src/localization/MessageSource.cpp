#include "localization/MessageSource.h"

#include <utility>

#include "engine/core/World.h"
#include "localization/Localization.h"

namespace rr {
namespace {

MessageLookup& Source() {
  static thread_local MessageLookup source;
  return source;
}

}  // namespace

std::string GetMessage(const std::string& key) {
  // Language files are read through the world's resources; before there is a world, creating
  // the catalogue would leave it empty for the whole run.
  if (!Source() && engine::World::Current()) Localization::Instance();
  if (const MessageLookup& source = Source()) {
    if (std::optional<std::string> text = source(key)) return *std::move(text);
  }
  return key;
}

void SetMessageSource(MessageLookup lookup) { Source() = std::move(lookup); }

}  // namespace rr
