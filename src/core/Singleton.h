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
  // inactive ones included. None (and a log line) when there is none; the next call searches
  // again once a component has joined a world.
  static T* Instance() {
    T* found = Find();
    if (!found) engine::Log("Can't find " + std::string(T::StaticType().name) + "!");
    return found;
  }
  // Instance() without the log line, for callers that only ask whether it exists.
  static T* InstanceIfAny() { return Find(); }

 protected:
  static void ClearInstance() {
    instance.Reset();
    missed = {};
  }

 private:
  static T* Find() {
    if (T* cached = instance.Get()) return cached;
    engine::World* world = engine::World::Current();
    if (!world) return nullptr;
    // Asked every look-ahead of the aim preview, mostly where there is none: a search that
    // found nothing stands until a component joins a world.
    if (missed.world == world && missed.joins == engine::World::ComponentJoins()) return nullptr;
    T* found = world->FindObjectOfType<T>(true);
    if (found) instance = found;
    else missed = {world, engine::World::ComponentJoins()};
    return found;
  }

  struct Miss {
    const engine::World* world = nullptr;
    uint64_t joins = 0;
  };
  inline static thread_local engine::Ref<T> instance;  // per thread, like the world
  inline static thread_local Miss missed;
};

}  // namespace rr
