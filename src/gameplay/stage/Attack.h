#pragma once
// The stage game of every stage: runs the tries. Each try gets a fresh puck at the puck point;
// a goal clears the stage, a stopped puck moves on to the next try or, on the last one, loses
// the stage. In a demo, one recorded timeline per try shoots instead of the user.
#include "engine/animation/PlayableDirector.h"
#include "gameplay/stage/Game.h"

namespace rr {

class Attack : public Game {
  RR_OBJECT(Attack, Game)

 public:
  static void Reflect(engine::Fields<Attack>& f);

  // Authored per stage.
  engine::Ref<engine::Node> PuckPoint;  // the shooter stands beneath it
  engine::Ref<engine::Node> Timelines;  // the demo timelines, one child per try, in try order
  StageComplexity Complexity = StageComplexity::Easy100;

  // The timeline of the current demo try, or none.
  engine::Ref<engine::PlayableDirector> Timeline;

  // The puck of the current try, or none.
  Puck* CurrentPuck() const { return puck.Get(); }
  bool IsStop() const { return isStop; }
  // The stage was lost by a puck that stopped within its own width of a goal line.
  bool IsNearMiss() const { return nearMiss; }

  void Goal() override;
  // Listeners on the current puck's events.
  void OnPuckMove();
  void OnPuckStop();

 protected:
  void Try() override;

 private:
  void Lose();

  bool isStop = false;
  bool isLost = false;
  bool nearMiss = false;
};

}  // namespace rr
