#pragma once
// Spins its object about its own depth axis at a constant rate, one physics step at a time, and
// can be told to turn back to upright the shorter way (the end of a stage). A figure on it
// starts shuffling on the first step.
#include "engine/core/Component.h"
#include "engine/core/Node.h"

namespace rr {

class IShufflingFigure;

class Rotation : public engine::Component {
  RR_OBJECT(Rotation, engine::Component)

 public:
  static void Reflect(engine::Fields<Rotation>& f);

  // Within this many degrees of upright the turn back has arrived.
  static constexpr float ZERO_WINDOW = 5;

  float RotationSpeed = 15;      // degrees per second, signed
  float ZeroRotationSpeed = 15;  // degrees per second, for the turn back

  bool IsToZero() const { return toZero; }

  void ToZero();
  void Slowdown() { RotationSpeed *= 0.5f; }

  void Awake() override;
  void Start() override;
  void FixedUpdate() override;
  // One physics step of this length.
  void Step(float dt);

 private:
  IShufflingFigure* player = nullptr;
  engine::Ref<engine::Component> playerRef;
  bool toZero = false;
};

}  // namespace rr
