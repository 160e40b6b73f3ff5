/*
 * Turns swing calls into animator flags and sounds, with isBackswing marking a swing under way.
 * Backswing starts it, and Hit or StickBack ends it. The counters rise on every call, even one
 * that changes nothing else.
 */
#include "gameplay/Player.h"

#include "audio/Sounds.h"
#include "engine/animation/Animator.h"
#include "engine/core/FieldCodec.h"

namespace rr {

void Player::Reflect(engine::Fields<Player>& f) {
  f.Field("CommandType", &Player::CommandType)
      .Field("IsGoalkeeper", &Player::IsGoalkeeper)
      .Field("Amotion", &Player::Amotion)
      .Method("Backswing", &Player::Backswing)
      .Method("Hit", &Player::Hit)
      .Method("StickBack", &Player::StickBack)
      .Method("Victory", &Player::Victory)
      .Method("Losing", &Player::Losing);
}

void Player::Awake() { animator = GetComponent<engine::Animator>(); }

void Player::SetAnimatorBool(const char* name, bool value) {
  // Parameters the animator lacks are skipped, so differing figures can share this code.
  if (engine::Animator* a = animator.Get(); a && a->HasParameter(name)) a->SetBool(name, value);
}

// Drags repeat every step: the swing and its sound start once per swing.
void Player::Backswing() {
  ++BackswingCount;
  // Without an animator no swing begins, so StickBack then stays silent too.
  if (!animator || isBackswing) return;
  isBackswing = true;
  SetAnimatorBool("IsBackswing", true);
  if (Sounds* sounds = Sounds::InstanceIfAny()) sounds->PlaySound("Backswing", false, 1, 0);
}

// Needs no swing before it, unlike StickBack.
void Player::Hit() {
  ++HitCount;
  isHit = true;
  isBackswing = false;
  SetAnimatorBool("IsHit", true);
  SetAnimatorBool("IsBackswing", false);
}

void Player::StickBack() {
  ++StickBackCount;
  // After a hit isBackswing is already false, so a late StickBack cannot clear IsHit.
  if (!isBackswing) return;
  isHit = false;
  isBackswing = false;
  SetAnimatorBool("IsHit", false);
  SetAnimatorBool("IsBackswing", false);
  if (Sounds* sounds = Sounds::InstanceIfAny()) sounds->PlaySound("Stick Back", false, 1, 0);
}

void Player::Victory() { Mood = AmotionType::Victory; }
void Player::Losing() { Mood = AmotionType::Losing; }

}  // namespace rr
