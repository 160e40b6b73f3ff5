/*
 * Sweeps the aim back and forth by itself, so the player chooses only the moment of release. Each
 * physics step moves currentDegrees and hands the result to the puck; dragging merely swings the
 * figure's stick, and letting go outside the dead zone shoots along the last angle handed over.
 */
#include "gameplay/puck/RandomAngleJoystick.h"

#include "audio/Sounds.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/World.h"
#include "gameplay/stage/Game.h"

namespace rr {

void RandomAngleJoystick::Reflect(engine::Fields<RandomAngleJoystick>& f) {
  f.Field("SectorSize", &RandomAngleJoystick::SectorSize)
      .Field("Speed", &RandomAngleJoystick::Speed)
      .Field("IsReflection", &RandomAngleJoystick::IsReflection);
}

void RandomAngleJoystick::SetPuck(Puck* p) {
  puck = p;
  if (p && p->RandomAngleJoystickSpeed > 0) Speed = p->RandomAngleJoystickSpeed;
}

float RandomAngleJoystick::AimDegrees() const {
  const Game* game = Game::InstanceIfAny();
  const bool mirrored = game && game->IsHorizontalMovement;
  // The two mirror flags cancel when both are set. Mirroring turns the aim by half a circle: 30
  // degrees becomes -150 with multiplier 1 and 210 with -1, the same direction.
  return IsReflection != mirrored ? currentDegrees - 180 * multiplier : currentDegrees;
}

void RandomAngleJoystick::FixedUpdate() {
  if (engine::World* world = GetWorld()) Step(world->Time().fixedDeltaTime);
}

void RandomAngleJoystick::Step(float dt) {
  Puck* p = puck.Get();
  if (!p) return;
  currentDegrees += multiplier * Speed * dt;
  p->SetJoystickDegrees(AimDegrees());
  // Testing against the direction of travel avoids a double flip: with SectorSize 60, 61 turns the
  // sweep back, and a following 60.5 does not turn it again.
  if (currentDegrees * multiplier > SectorSize) multiplier = -multiplier;
}

void RandomAngleJoystick::OnPointerDown(const engine::PointerData& data) {
  JoystickWithCover::OnPointerDown(data);
  if (puck && Held())
    if (Sounds* sounds = Sounds::InstanceIfAny()) sounds->PlaySound("Sweep", false, 1, 0);
}

void RandomAngleJoystick::OnPointerDrag(const engine::PointerData& data) {
  JoystickWithCover::OnPointerDrag(data);
  Puck* p = puck.Get();
  if (!p || !Held()) return;
  if (Offset().Length() > Puck::DEAD_ZONE) p->Backswing();
  else p->StickBack(false);
}

void RandomAngleJoystick::OnPointerUp(const engine::PointerData& data) {
  Puck* p = puck.Get();
  // A cancelled touch counts as no deflection, so it never shoots.
  const engine::Vec2 at = data.cancelled ? engine::Vec2{} : Offset();
  if (!p || at.Length() <= Puck::DEAD_ZONE) {
    if (p) p->StickBack(false);
    JoystickWithCover::OnPointerUp(data);
    return;
  }
  // The shot takes this joystick with it.
  puck.Reset();
  p->PointerUp();
}

}  // namespace rr
