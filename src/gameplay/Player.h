#pragma once
// A hockey figure: the shooter, the goalkeeper, figures on the rink and on menu screens.
#include "engine/core/Component.h"
#include "teams/Command.h"

namespace rr {

RR_ENUM(AmotionType, Stay = 0, Victory = 10, Losing = 20)

class Player : public engine::Component {
  RR_OBJECT(Player, engine::Component)

 public:
  static void Reflect(engine::Fields<Player>& f);

  // The shot protocol the puck drives.
  void Backswing();
  void Hit();
  void StickBack();
  // The end of a stage.
  void Victory();
  void Losing();

  rr::CommandType CommandType = rr::CommandType::Player;
  bool IsGoalkeeper = false;
  AmotionType Amotion = AmotionType::Stay;

  // What the figure was last asked to do (the animator parameters come with the figure art).
  int BackswingCount = 0, HitCount = 0, StickBackCount = 0;
  AmotionType Mood = AmotionType::Stay;
};

}  // namespace rr
