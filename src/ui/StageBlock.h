#pragma once
// One stage's button on the stage list: its number, the stars earned (or that it was cleared
// without one) and the bonus found.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Node.h"

namespace engine {
class Text;
}

namespace rr {

class StageBlock : public engine::Component {
  RR_OBJECT(StageBlock, engine::Component)

 public:
  static void Reflect(engine::Fields<StageBlock>& f);

  engine::Ref<engine::Text> Text;    // the stage's ordinal number
  engine::Ref<engine::Node> Stars;   // three slots, each with a child "Star" shown by its scale
  engine::Ref<engine::Node> Bonus;   // shown once the stage's bonus was found
  engine::Ref<engine::Node> Cleared; // in the stars' place for a stage cleared without one
  int32_t StageNumber = 0;           // position in the stage list, played when pressed

  // `stage`: the position in the list; `index`: the number in the template's name, which keys
  // the saved progress.
  void SetData(int stage, int index);
  void Click();
};

}  // namespace rr
