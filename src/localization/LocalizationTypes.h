#pragma once

namespace rr {

// Makes the localization components nameable in content files.
void RegisterLocalizationTypes();

}  // namespace rr
