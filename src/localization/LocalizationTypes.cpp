/*
 * Registers Localizator with the engine, to be done before content names it.
 */
#include "localization/LocalizationTypes.h"

#include "localization/Localizator.h"

namespace rr {

void RegisterLocalizationTypes() {
  engine::RegisterType<Localizator>();
}

}  // namespace rr
