#include "engine/storage/KeyValueStore.h"

namespace engine {
namespace {

// Main thread only, so a plain pointer is enough.
KeyValueStore* activeStore = nullptr;

}  // namespace

KeyValueStore* ActiveStore() { return activeStore; }

void SetActiveStore(KeyValueStore* store) { activeStore = store; }

}  // namespace engine
