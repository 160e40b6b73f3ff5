#pragma once
// Settings records: every record is reached through its static GetSettings(); readers read a
// field when they need it and keep no copy.
#include <memory>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Reflection.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"

namespace rr {

// The plain provider: loads the record "Settings/<type name>" once and hands it out.
template <class T>
class CommonSettingsProxy {
 public:
  CommonSettingsProxy() { CreateSettings(); }
  virtual ~CommonSettingsProxy() = default;
  virtual T* GetSettings() { return settings.Get(); }

  // Forget the loaded record (tests start each case from a fresh world).
  static void Forget() { settings.Reset(); }

 protected:
  static constexpr const char* RESOURCES_DIR = "Assets/Resources";
  static constexpr const char* SETTINGS_DIR = "Settings";
  static constexpr const char* SETTINGS_FILE_EXTENSION = ".asset";

  virtual void CreateSettings() {
    engine::World* world = engine::World::Current();
    engine::Resources* resources = world ? world->GetResources() : nullptr;
    settings = resources ? resources->Load<T>(std::string(SETTINGS_DIR) + "/" + T::StaticType().name) : nullptr;
  }

  // Owned by the resource store for the whole run; a handle, so a torn-down store reads as none.
  inline static thread_local engine::Ref<T> settings;
};

template <class P, class T>
class Settings : public engine::Object {
 public:
  static const engine::TypeInfo& StaticType() {
    static const engine::TypeInfo info = [] {
      engine::TypeInfo t;
      t.name = "Settings";
      t.base = &engine::Object::StaticType();
      return t;
    }();
    return info;
  }
  const engine::TypeInfo& Type() const override { return StaticType(); }

  // The single record of type T, or none if no record was loaded. The provider is made once.
  static T* GetSettings() {
    if (!provider) provider = std::make_unique<P>();
    return provider->GetSettings();
  }

  // Drops the provider and the record, so the next GetSettings loads again (tests only).
  static void ResetForTests() {
    provider.reset();
    P::Forget();
  }

 private:
  inline static thread_local std::unique_ptr<P> provider;
};

}  // namespace rr
