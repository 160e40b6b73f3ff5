/*
 * Polls the active save store every frame and turns what it reports into a short line on screen.
 * Update first hides a line whose time is up, then asks about a repair and last about a fault.
 * Something new is translated and handed to Tell, which sets the text, shows it and moves hideAt
 * forward. The members shownRepair and shownFaults keep this component from telling the same thing
 * twice.
 */
#include "ui/SaveNotice.h"

#include <string>

#include "engine/core/FieldCodec.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "localization/Localization.h"

namespace rr {

void SaveNotice::Reflect(engine::Fields<SaveNotice>& f) { f.Field("ShowSeconds", &SaveNotice::ShowSeconds); }

// The switch has no default, so a number that matches no enumerator reaches the last return and
// gives an empty key.
const char* SaveNotice::MessageFor(int fault) {
  switch (static_cast<engine::StoreFault>(fault)) {
    case engine::StoreFault::None: return "";
    case engine::StoreFault::ReadOnly: return "The save file is read-only. Progress is kept until it can be written";
    case engine::StoreFault::DiskFull: return "The disk is full. Progress is kept and saved when there is room";
    case engine::StoreFault::Locked: return "The save file is in use. Progress is saved when it is free";
    case engine::StoreFault::Unavailable: return "The save file cannot be opened. Progress is kept and saved when it can be";
  }
  return "";
}

void SaveNotice::Start() { Show(false); }

void SaveNotice::Show(bool shown) {
  if (auto* text = GetComponent<engine::Text>()) text->SetEnabled(shown);
  if (auto* plate = GetComponent<engine::Image>()) plate->SetEnabled(shown);
}

void SaveNotice::Tell(const std::string& message) {
  if (auto* text = GetComponent<engine::Text>()) text->SetText(message);
  Show(true);
  hideAt = GetWorld()->Time().realTime + ShowSeconds;
}

void SaveNotice::Update() {
  auto* text = GetComponent<engine::Text>();
  if (!text) return;
  const double now = GetWorld()->Time().realTime;
  if (text->Enabled() && now >= hideAt) Show(false);
  const engine::KeyValueStore* store = engine::ActiveStore();
  if (!store) return;
  if (!shownRepair) {
    if (auto kept = store->Repaired()) {
      shownRepair = true;
      std::string message = Localization::Instance().GetMessage(REPAIRED);
      // With 12 values kept, the three characters "{0}" become "12"; a translation without the
      // mark is shown unchanged.
      if (auto at = message.find("{0}"); at != std::string::npos) message.replace(at, 3, std::to_string(*kept));
      Tell(message);
      return;
    }
  }
  const int fault = static_cast<int>(store->Fault());
  // Fault number 2 tests mask 4, so each kind has its own bit; zero leaves before the shift.
  if (fault == 0 || (shownFaults & (1u << fault))) return;
  shownFaults |= 1u << fault;
  Tell(Localization::Instance().GetMessage(MessageFor(fault)));
}

}  // namespace rr
