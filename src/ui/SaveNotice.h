#pragma once
// One line at the top of the screen when progress cannot be written to the save just now
// (read-only, full disk, locked, no file): shown for a few seconds, once per kind of fault
// in a run, with the node's plate (an Image beside the Text) if it has one. The values are kept
// and written later; the player only needs to know. Likewise once when a damaged save was
// repaired, with how many of its values were kept.
#include "engine/core/Component.h"

namespace rr {

class SaveNotice : public engine::Component {
  RR_OBJECT(SaveNotice, engine::Component)

 public:
  static void Reflect(engine::Fields<SaveNotice>& f);

  float ShowSeconds = 6;

  // The message key for a fault, empty for none.
  static const char* MessageFor(int fault);
  // The message key for a repaired save; "{0}" stands for the number of values kept.
  static constexpr const char* REPAIRED = "The save file was damaged and has been repaired. Entries kept: {0}";

  void Start() override;
  void Update() override;

 private:
  void Show(bool shown);

  void Tell(const std::string& message);

  unsigned shownFaults = 0;  // bit per fault already told
  bool shownRepair = false;
  double hideAt = 0;
};

}  // namespace rr
