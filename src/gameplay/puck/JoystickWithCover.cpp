/*
 * Keeps a second node, the cover, in step with a joystick. The cover lives under another parent,
 * so activation, deactivation and destruction do not reach it by themselves and are passed on
 * here.
 */
#include "gameplay/puck/JoystickWithCover.h"

#include "core/GameSupport.h"
#include "engine/animation/Animator.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/World.h"

namespace rr {

void JoystickWithCover::Reflect(engine::Fields<JoystickWithCover>& f) {
  f.Field("CoverTemplate", &JoystickWithCover::CoverTemplate);
}

void JoystickWithCover::Start() {
  engine::World* world = GetWorld();
  // The Cover test keeps a repeated Start from making a second copy.
  if (!CoverTemplate || !world || Cover) return;
  engine::Node* cover = world->Instantiate(*CoverTemplate, GameSupport::Find(GameSupport::OBJECT_OBJECTS));
  cover->SetPosition(GetNode()->Position());
  cover->SetRotation(0);
  Cover = cover;
  CoverAnimator = cover->GetComponentInChildren<engine::Animator>(true);
  // OnEnable may have run before the cover existed, so its first visibility is set here.
  cover->SetActive(GetNode()->ActiveInHierarchy() && Enabled());
}

void JoystickWithCover::PlayCover(const char* state) {
  if (engine::Animator* animator = CoverAnimator.Get(); animator && animator->Controller) animator->Play(state);
}

void JoystickWithCover::OnPointerDown(const engine::PointerData& data) {
  PlayCover("Active");
  engine::Joystick::OnPointerDown(data);
}

void JoystickWithCover::OnPointerUp(const engine::PointerData& data) {
  // A release can make the puck destroy this joystick, so the cover is reset first.
  PlayCover("Normal");
  engine::Joystick::OnPointerUp(data);
}

void JoystickWithCover::OnEnable() {
  if (engine::Node* cover = Cover.Get()) cover->SetActive(true);
}

void JoystickWithCover::OnDisable() {
  engine::Joystick::OnDisable();
  if (engine::Node* cover = Cover.Get()) cover->SetActive(false);
}

void JoystickWithCover::OnDestroy() {
  if (engine::Node* cover = Cover.Get())
    if (engine::World* world = GetWorld()) world->Destroy(cover);
}

}  // namespace rr
