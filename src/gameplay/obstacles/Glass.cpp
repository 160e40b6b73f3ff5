/*
 * Breaks a pane once, when a fast enough puck enters its trigger within the allowed angles, and
 * swaps the intact picture for the broken one. Start puts a preset bonus on show through
 * ShowBonus, and HasBonus later decides whether the break goes on to RevealBonus, which places a
 * copy of the bonus template in the world. The puck that broke a pane is kept in a static shared
 * by the panes of a thread, so it does not break a second one.
 */
#include "gameplay/obstacles/Glass.h"

#include "audio/Sounds.h"
#include "config/AppSettings.h"
#include "core/GameSupport.h"
#include "core/StageHost.h"
#include "engine/animation/Animator.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "gameplay/puck/Puck.h"
#include "gameplay/stage/StageTypes.h"

namespace rr {

namespace {

void Play(const char* sound) {
  if (Sounds* sounds = Sounds::InstanceIfAny()) sounds->PlaySound(sound, false, 1, 0);
}

void SetActive(const engine::Ref<engine::Node>& node, bool active) {
  if (engine::Node* n = node.Get()) n->SetActive(active);
}

}  // namespace

void Glass::Reflect(engine::Fields<Glass>& f) {
  f.Field("StrengthToScratch", &Glass::StrengthToScratch)
      .Field("Normal", &Glass::Normal)
      .Field("Crashed", &Glass::Crashed)
      .Field("Shards", &Glass::Shards)
      .Field("UpAngle", &Glass::UpAngle)
      .Field("HasBonus", &Glass::HasBonus)
      .Field("BonusPosition", &Glass::BonusPosition)
      .Method("ShowBonus", &Glass::ShowBonus)
      .Method("HideBonus", &Glass::HideBonus);
}

void Glass::Awake() {
  animator = GetComponent<engine::Animator>();
  // A pane without its pictures still breaks (and still hides its bonus); it only shows less.
  // Shards are a touch some panes leave out.
  std::string lacking;
  if (!Normal) lacking += " Normal";
  if (!Crashed) lacking += " Crashed";
  if (!lacking.empty()) engine::LogWarning("Glass '" + GetNode()->Path() + "' has no" + lacking);
}

void Glass::Start() {
  if (HasBonus) ShowBonus(BonusPosition);
}

void Glass::PlayState(const char* state) {
  // Without an animator and controller the state is skipped, and toldNoAnimator keeps the warning
  // to one per pane however often the bonus is shown or hidden.
  engine::Animator* a = animator.Get();
  if (a && a->Controller) {
    a->Play(state);
    return;
  }
  if (!toldNoAnimator) engine::LogWarning("Glass '" + GetNode()->Path() + "' has no animator for \"" + state + "\"");
  toldNoAnimator = true;
}

void Glass::ShowBonus(rr::BonusPosition bonusPosition) {
  // Set here as well as by the authored field, so a pane given the bonus after Start still reveals
  // it when it breaks.
  HasBonus = true;
  BonusPosition = bonusPosition;
  PlayState("Bonus");
}

void Glass::HideBonus() {
  HasBonus = false;
  PlayState("Normal");
}

void Glass::OnTriggerEnter(const engine::ContactInfo& contact) {
  if (isCrashed) return;
  Puck* puck = FindPuck(contact);
  // The comparison is strict and negated: a puck at exactly StrengthToScratch leaves the pane
  // whole, and so does a speed that is not a number.
  if (!puck || puck == currentPuck.Get() || !(puck->VelocityMagnitude > StrengthToScratch)) return;
  const float angle = puck->UpAngle();
  // With UpAngle 30, a puck heading at 90 degrees breaks the pane, while one at 30 or 150 does
  // not. From 90 upwards no angle passes.
  if (!(UpAngle < angle && angle < 180 - UpAngle)) return;

  currentPuck = puck;
  isCrashed = true;
  Play("Spectators");
  SetActive(Normal, false);
  SetActive(Crashed, true);
  SetActive(Shards, true);
  // RevealBonus plays a sound of its own and falls back on "Glass" when it has nothing to place,
  // so one of the two sounds is asked for either way.
  if (HasBonus) RevealBonus();
  else Play("Glass");
}

void Glass::RevealBonus() {
  const AppSettings* settings = AppSettings::GetSettings();
  engine::Node* bonus = settings ? settings->BonusTemplate.Get() : nullptr;
  engine::World* world = GetWorld();
  if (!bonus || !world) {
    engine::LogWarning("Glass '" + GetNode()->Path() + "' holds the bonus, but the settings have no BonusTemplate");
    Play("Glass");
    return;
  }
  Play("Bonus");
  engine::Node* copy = world->Instantiate(*bonus, GameSupport::Find(GameSupport::OBJECT_OBJECTS));
  // The copy takes the pane's place but not its rotation, so the bonus stands upright on a turned
  // pane.
  copy->SetPosition(GetNode()->Position());
  copy->SetRotation(0);
  // Comes last, when the copy already exists and stands where it belongs.
  if (StageHost* gm = StageHost::Find()) gm->FindBonus();
}

}  // namespace rr
