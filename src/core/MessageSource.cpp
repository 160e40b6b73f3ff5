#include "core/MessageSource.h"

#include <utility>

#include "engine/core/World.h"

namespace rr {
namespace {

MessageLookup& Source() {
  static thread_local MessageLookup source;
  return source;
}

void (*&Maker())() {
  static void (*maker)() = nullptr;
  return maker;
}

}  // namespace

std::string GetMessage(const std::string& key) {
  // Language files are read through the world's resources; before there is a world, creating
  // the catalogue would leave it empty for the whole run.
  if (!Source() && engine::World::Current() && Maker()) Maker()();
  if (const MessageLookup& source = Source()) {
    if (std::optional<std::string> text = source(key)) return *std::move(text);
  }
  return key;
}

void SetMessageSource(MessageLookup lookup) { Source() = std::move(lookup); }

void SetMessageSourceMaker(void (*maker)()) { Maker() = maker; }

}  // namespace rr
