#include "localization/LocalizationTypes.h"

#include "localization/LanguageScreen.h"
#include "localization/LanguageSelector.h"
#include "localization/Localizator.h"

namespace rr {

void RegisterLocalizationTypes() {
  engine::RegisterType<Localizator>();
  engine::RegisterType<LanguageSelector>();
  engine::RegisterType<LanguageScreen>();
}

}  // namespace rr
