#pragma once
// The language screen; its back button returns to the settings.
#include "core/BackHandler.h"
#include "engine/core/Component.h"

namespace rr {

class LanguageScreen : public engine::Component, public BackHandler {
  RR_OBJECT(LanguageScreen, engine::Component)

 public:
  static void Reflect(engine::Fields<LanguageScreen>& f);

  void Back() override;
};

}  // namespace rr
