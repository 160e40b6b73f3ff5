#include "engine/storage/KeyValueStore.h"

namespace engine {
namespace {

// Main thread only, so a plain pointer is enough.
thread_local KeyValueStore* activeStore = nullptr;  // each thread's world has its own save

}  // namespace

KeyValueStore* ActiveStore() { return activeStore; }

void SetActiveStore(KeyValueStore* store) { activeStore = store; }

}  // namespace engine
