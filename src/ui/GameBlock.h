#pragma once
// One historic match's button on the legendary-game list: the two flags and the year.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Node.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace rr {

struct LegendaryGame;

class GameBlock : public engine::Component {
  RR_OBJECT(GameBlock, engine::Component)

 public:
  static void Reflect(engine::Fields<GameBlock>& f);

  engine::Ref<engine::Image> Command1Flag;
  engine::Ref<engine::Image> Command2Flag;
  engine::Ref<engine::Text> Year;
  int32_t StageNumber = 0;  // position in the legendary-game list, opened when pressed

  void SetData(const LegendaryGame* game, int stage);
  void Click();
};

}  // namespace rr
