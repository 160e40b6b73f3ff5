#pragma once
// A covered joystick whose aim sweeps back and forth by itself between -SectorSize and
// +SectorSize; the player only pulls the knob and lets go, and the puck is shot along the sweep
// as it stands at that moment. The puck hands itself over (IPuckDriver) when it makes the stick.
#include "gameplay/puck/JoystickWithCover.h"
#include "gameplay/puck/Puck.h"

namespace rr {

class RandomAngleJoystick : public JoystickWithCover, public IPuckDriver {
  RR_OBJECT(RandomAngleJoystick, JoystickWithCover)

 public:
  static void Reflect(engine::Fields<RandomAngleJoystick>& f);

  float SectorSize = 30;  // degrees either side
  float Speed = 60;       // degrees per second; the puck's RandomAngleJoystickSpeed wins when positive
  bool IsReflection = false;

  float CurrentDegrees() const { return currentDegrees; }
  float Multiplier() const { return multiplier; }
  Puck* AimedPuck() const { return puck.Get(); }
  // The direction handed to the puck: the sweep, turned round when exactly one of IsReflection
  // and the stage's horizontal mirroring holds.
  float AimDegrees() const;

  void SetPuck(Puck* puck) override;

  void FixedUpdate() override;
  // One sweep step of this length.
  void Step(float dt);
  void OnPointerDown(const engine::PointerData& data) override;
  void OnPointerDrag(const engine::PointerData& data) override;
  void OnPointerUp(const engine::PointerData& data) override;

 private:
  float currentDegrees = 0;
  float multiplier = 1;
  engine::Ref<Puck> puck;
};

}  // namespace rr
