/*
 * Binds the probe's fields and methods to the names by which content files and calls reach them,
 * and keeps the one journal that all probes share.
 */
#include "engine/TestComponents.h"

#include "engine/core/FieldCodec.h"

namespace testing_components {

void Probe::Reflect(engine::Fields<Probe>& f) {
  f.Field("Label", &Probe::Label)
      .Field("Count", &Probe::Count)
      .Field("Speed", &Probe::Speed, engine::kFieldRemote)
      .Field("Target", &Probe::Target)
      .Field("Partner", &Probe::Partner)
      .Field("Items", &Probe::Items)
      .Method("Bump", &Probe::Bump)
      .Method("Add", &Probe::Add);
}

std::vector<std::string>& Probe::Journal() {
  // Built on first use, so no static initialisation order matters.
  static std::vector<std::string> journal;
  return journal;
}

void RegisterTestTypes() {
  engine::RegisterType<Probe>();
  engine::RegisterType<Thrower>();
}

}  // namespace testing_components
