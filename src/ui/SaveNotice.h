#pragma once
// One line at the top of the screen when progress cannot be written to the save just now
// (read-only, full disk, locked, no file): shown for a few seconds, once per kind of fault
// in a run, with the node's plate (an Image beside the Text) if it has one. The values are kept
// and written later; the player only needs to know.
#include "engine/core/Component.h"

namespace rr {

class SaveNotice : public engine::Component {
  RR_OBJECT(SaveNotice, engine::Component)

 public:
  static void Reflect(engine::Fields<SaveNotice>& f);

  float ShowSeconds = 6;

  // The message key for a fault, empty for none.
  static const char* MessageFor(int fault);

  void Start() override;
  void Update() override;

 private:
  void Show(bool shown);

  unsigned shownFaults = 0;  // bit per fault already told
  double hideAt = 0;
};

}  // namespace rr
