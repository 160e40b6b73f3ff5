#pragma once
// Working copies of settings assets, so runtime changes never touch the loaded asset.
#include <memory>
#include <type_traits>

#include "engine/core/Clone.h"
#include "engine/core/Log.h"

namespace rr {

class SettingsAssetExtension {
 public:
  // A copy with the original's fields and name. A missing asset is a content fault: it is
  // logged, and the game goes on with the type's defaults rather than crashing.
  template <class T>
  static std::unique_ptr<T> Clone(const T* asset) {
    static_assert(std::is_base_of_v<engine::Object, T>, "settings assets are engine objects");
    if (!asset) {
      engine::LogError("Settings asset is null: a default object of type " + T::StaticType().name +
                       " is returned");
      return std::make_unique<T>();
    }
    std::unique_ptr<engine::Object> copy = engine::CloneObject(*asset);
    if (auto* typed = dynamic_cast<T*>(copy.get())) {
      copy.release();
      return std::unique_ptr<T>(typed);
    }
    // Only a subclass without its own type information gets here: its copy is of the base type.
    engine::LogError("Settings asset " + asset->Name() + " cannot be copied as " + T::StaticType().name +
                     ": a default object is returned");
    return std::make_unique<T>();
  }
};

}  // namespace rr
