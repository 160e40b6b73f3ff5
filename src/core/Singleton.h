#pragma once
// One reachable instance per component type, found among the loaded objects on first use.
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace rr {

template <class T>
class Singleton : public engine::Component {
 public:
  static const engine::TypeInfo& StaticType() {
    static const engine::TypeInfo info = [] {
      engine::TypeInfo t;
      t.name = "Singleton";
      t.base = &engine::Component::StaticType();
      return t;
    }();
    return info;
  }
  const engine::TypeInfo& Type() const override { return StaticType(); }

  // The cached instance while it lives; otherwise the first T among all loaded objects,
  // inactive ones included. None (and a log line) when there is none; the next call searches again.
  static T* Instance() {
    if (T* cached = instance.Get()) return cached;
    engine::World* world = engine::World::Current();
    T* found = world ? world->FindObjectOfType<T>(true) : nullptr;
    if (!found) {
      engine::Log("Can't find " + std::string(T::StaticType().name) + "!");
      return nullptr;
    }
    instance = found;
    return found;
  }
  // Instance() without the log line, for callers that only ask whether it exists.
  static T* InstanceIfAny() {
    if (T* cached = instance.Get()) return cached;
    engine::World* world = engine::World::Current();
    T* found = world ? world->FindObjectOfType<T>(true) : nullptr;
    if (found) instance = found;
    return found;
  }

 protected:
  static void ClearInstance() { instance.Reset(); }

 private:
  inline static thread_local engine::Ref<T> instance;  // per thread, like the world
};

}  // namespace rr
