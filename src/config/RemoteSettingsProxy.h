#pragma once
// The provider that overlays remote configuration values on the fields marked remote. Until
// remote configuration is in place it hands out the local record unchanged.
#include "config/Settings.h"

namespace rr {

template <class T>
class RemoteSettingsProxy : public CommonSettingsProxy<T> {
 public:
  T* GetSettings() override { return CommonSettingsProxy<T>::GetSettings(); }
};

}  // namespace rr
