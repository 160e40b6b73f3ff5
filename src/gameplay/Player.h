#pragma once
// A hockey figure: the shooter, the goalkeeper, figures on the rink and on menu screens.
#include "engine/core/Component.h"
#include "teams/Command.h"

namespace engine {
class Animator;
}

namespace rr {

RR_ENUM(AmotionType, Stay = 0, Victory = 10, Losing = 20)

class Player : public engine::Component {
  RR_OBJECT(Player, engine::Component)

 public:
  static void Reflect(engine::Fields<Player>& f);

  // The shot protocol the puck drives: idle -> swung back (dragging) -> hit (released), or
  // back to idle when the drag is given up.
  void Backswing();
  void Hit();
  void StickBack();
  // The end of a stage.
  void Victory();
  void Losing();

  void Awake() override;

  rr::CommandType CommandType = rr::CommandType::Player;
  bool IsGoalkeeper = false;
  AmotionType Amotion = AmotionType::Stay;

  // What the figure was last asked to do (the animator parameters come with the figure art).
  int BackswingCount = 0, HitCount = 0, StickBackCount = 0;
  AmotionType Mood = AmotionType::Stay;

  bool IsBackswing() const { return isBackswing; }
  bool IsHit() const { return isHit; }

 private:
  // Sets an animator bool the figure's controller has; others are left alone.
  void SetAnimatorBool(const char* name, bool value);

  engine::Ref<engine::Animator> animator;
  bool isBackswing = false;
  bool isHit = false;
};

}  // namespace rr
