#pragma once
// A glass pane on the rink: a puck passing through it fast and steeply enough breaks it, the
// crowd cheers, and a pane that hides the stage bonus shows the bonus and tells the controller.
// The pane is a trigger: breaking it never touches the puck's motion.
#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "gameplay/stage/Game.h"

namespace engine {
class Animator;
}

namespace rr {

class Puck;

class Glass : public engine::Component {
  RR_OBJECT(Glass, engine::Component)

 public:
  static void Reflect(engine::Fields<Glass>& f);

  float StrengthToScratch = 0;  // the puck must be faster than this (units per second)
  engine::Ref<engine::Node> Normal;
  engine::Ref<engine::Node> Crashed;
  engine::Ref<engine::Node> Shards;
  // The puck's direction must lie strictly between UpAngle and 180 - UpAngle degrees.
  float UpAngle = 0;
  bool HasBonus = false;
  rr::BonusPosition BonusPosition = rr::BonusPosition::Both;

  void ShowBonus(rr::BonusPosition bonusPosition);
  void HideBonus();
  bool IsCrashed() const { return isCrashed; }

  void Awake() override;
  void Start() override;
  void OnTriggerEnter(const engine::ContactInfo& contact) override;

 private:
  void PlayState(const char* state);
  void RevealBonus();

  // The puck that broke the latest pane: it breaks no other while it lives.
  inline static thread_local engine::Ref<Puck> currentPuck;  // per thread, like the world
  bool isCrashed = false;
  bool toldNoAnimator = false;
  engine::Ref<engine::Animator> animator;
};

}  // namespace rr
