#pragma once
// The stage game: one per created stage template; it runs the tries of the stage.
#include <string>

#include "core/Singleton.h"

namespace rr {

class Game : public Singleton<Game> {
  RR_OBJECT(Game, Singleton<Game>)

 public:
  static void Reflect(engine::Fields<Game>& f);

  // The stage number in a template's name: its first run of digits, or 0.
  static int GetStageIndex(const std::string& name);

  int32_t MinTryiesCount = 0;
  int32_t ThreeStarTryies = 1;
  int32_t TwoStarTryies = 2;
  // Stars the stage would give now.
  int32_t StarCount = 3;
};

}  // namespace rr
