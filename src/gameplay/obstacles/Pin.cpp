/*
 * Moves a pin between 0 and 1 in one of two ways and passes each height to the animator. An
 * automatic pin is driven by FixedUpdate, which works out its place in a repeating cycle from the
 * time added up so far. A bound pin is driven by Move, a routine restarted at each semaphore
 * change. Awake keeps the two apart by switching IsAuto off for a bound pin.
 */
#include "gameplay/obstacles/Pin.h"

#include <algorithm>
#include <cmath>

#include "core/StageHost.h"
#include "engine/animation/Animator.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "gameplay/obstacles/Semafor.h"
#include "gameplay/stage/Game.h"

namespace rr {

void Pin::Reflect(engine::Fields<Pin>& f) {
  f.Field("Speed", &Pin::Speed)
      .Field("Timeout", &Pin::Timeout)
      .Field("IsAuto", &Pin::IsAuto)
      .Field("CurrentPosition", &Pin::CurrentPosition)
      .Field("Semafor", &Pin::Semafor)
      .Method("Open", &Pin::Open);
}

void Pin::Awake() {
  animator = GetComponent<engine::Animator>();
  if (!animator || !animator->Controller)
    engine::LogWarning("Pin '" + GetNode()->Path() + "' has no animator: it moves, but nothing on the rink follows");
  // FixedUpdate divides by Speed, so a pin without a positive one is taken out of the cycle here;
  // OnSemaforChanged starts no move for it either.
  if (!(Speed > 0)) {
    engine::LogWarning("Pin '" + GetNode()->Path() + "' has no positive Speed: it stands still");
    IsAuto = false;
  }
  if (rr::Semafor* semafor = Semafor.Get()) {
    IsAuto = false;
    engine::Ref<Pin> self = this;
    semafor->OnChanged.Add([self](bool isOpened) {
      if (Pin* pin = self.Get()) pin->OnSemaforChanged(isOpened);
    });
    // An open semaphore starts its pin sunk whatever position was authored; a closed one leaves
    // the authored position.
    if (semafor->IsOpened) CurrentPosition = 0;
  }
  if (CurrentPosition <= 0) coeff = 1;
  // The picture and the collider stand where the pin is authored from the start.
  SetHeight(CurrentPosition);
}

void Pin::Start() {
  const StageHost* gm = StageHost::Find();
  const Game* game = Game::InstanceIfAny();
  // A slowed demo doubles both stroke and rest. This has to happen before the first automatic
  // step, which derives the cycle's times from Speed and Timeout once and keeps them.
  if (gm && gm->PlaysDemo() && game && game->IsObjectSlowdown) {
    Speed /= 2;
    Timeout *= 2;
  }
}

void Pin::SetHeight(float height) {
  if (engine::Animator* a = animator.Get(); a && a->Controller) a->SetFloat("Height", height);
}

void Pin::FixedUpdate() {
  if (!IsAuto) return;
  // The value -100 marks a cycle whose times are not worked out yet.
  if (deltaTime == -100) {
    movingTime = 1 / Speed;
    periodTime = 2 * movingTime + Timeout;
    // Picks the phase that matches the authored position: at 0.25 with Speed 1 the clock starts at
    // 0.75, and 1 - 0.75 gives 0.25 again, now sinking. A pin at 0 starts at the end of its rest,
    // about to rise.
    deltaTime = CurrentPosition == 0 ? movingTime + Timeout : movingTime * (1 - CurrentPosition);
  }
  const float a = std::fmod(deltaTime, periodTime);
  float position;
  // With Speed 2 and Timeout 1 the period is 2 seconds: the pin sinks until 0.5, rests until 1.5
  // and rises until 2.
  if (a <= movingTime) position = 1 - a / movingTime;
  else if (Timeout > 0 && a <= movingTime + Timeout) position = 0;
  else position = std::clamp((a - movingTime - Timeout) / movingTime, 0.f, 1.f);
  CurrentPosition = position;
  SetHeight(CurrentPosition);
  if (engine::World* world = GetWorld()) deltaTime += world->Time().fixedDeltaTime;
}

void Pin::OnSemaforChanged(bool isOpened) {
  coeff = isOpened ? -1.f : 1.f;
  // Two running moves would both add to CurrentPosition, so the old one goes first. The new one
  // starts from the present height, so a toggle halfway turns the pin round.
  StopRoutine(moving);
  if (Speed > 0) moving = StartRoutine(Move());
}

engine::Routine Pin::Move() {
  for (;;) {
    const float dt = GetWorld() ? GetWorld()->Time().fixedDeltaTime : 0.02f;
    CurrentPosition = std::clamp(CurrentPosition + Speed * coeff * dt, 0.f, 1.f);
    SetHeight(CurrentPosition);
    co_await engine::NextFixedStep{};
    // The clamp yields exactly 0 or 1 at the ends, so equality is enough. Tested after the update,
    // it does not stop a pin that is just leaving an end.
    if (CurrentPosition == 0 || CurrentPosition == 1) break;
  }
}

void Pin::Open() {
  StopRoutine(moving);
  coeff = -1;
  // On an automatic pin the next FixedUpdate replaces this height with its own place in the cycle.
  CurrentPosition = 1;
  SetHeight(1);
}

}  // namespace rr
