#pragma once
// The provider that overlays remote configuration values on the fields marked remote, once: the
// first read of the record after the values became active writes them in.
#include <functional>

#include "config/RemoteConfig.h"
#include "config/Settings.h"

namespace rr {

// Writes the remote value of every field of `record` marked remote, through its field table.
// A value of the wrong kind, out of the field's range, or a record that `consistent` turns down
// afterwards, is refused (logged) and the local value kept.
void ApplyRemoteOverlay(engine::Object& record, const std::function<bool(const engine::Object&)>& consistent = {});

// The remote key of a field: its explicit key, or the type's and the field's names in capitals
// with underscores ("APP_SETTINGS_L_G_TRYIES_MINIMUM").
std::string RemoteKeyOf(const std::string& typeName, const engine::FieldInfo& field);

template <class T>
class RemoteSettingsProxy : public CommonSettingsProxy<T> {
 public:
  T* GetSettings() override {
    LoadRemoteConfigParams();
    return CommonSettingsProxy<T>::GetSettings();
  }

  void LoadRemoteConfigParams() {
    if (isRemoteParamsInit || !RemoteConfig::IsInit()) return;
    T* record = CommonSettingsProxy<T>::GetSettings();
    if (!record) return;
    if constexpr (requires(const T& t) { t.RemoteValuesConsistent(); })
      ApplyRemoteOverlay(*record, [](const engine::Object& o) { return static_cast<const T&>(o).RemoteValuesConsistent(); });
    else
      ApplyRemoteOverlay(*record);
    isRemoteParamsInit = true;
  }

 private:
  bool isRemoteParamsInit = false;
};

}  // namespace rr
