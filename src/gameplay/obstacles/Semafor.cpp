/*
 * Flips IsOpened when a puck collides with it, or when Change is called by name, then tells the
 * listeners and the animator. Listeners hear of toggles only, so the initial state has to be read
 * from IsOpened, as Pin does in its Awake.
 */
#include "gameplay/obstacles/Semafor.h"

#include "audio/Sounds.h"
#include "core/StageHost.h"
#include "engine/animation/Animator.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "gameplay/stage/StageTypes.h"

namespace rr {

void Semafor::Reflect(engine::Fields<Semafor>& f) {
  f.Field("IsOpened", &Semafor::IsOpened).Method("Change", &Semafor::Change);
}

void Semafor::Awake() { animator = GetComponent<engine::Animator>(); }

void Semafor::Start() {
  // Its pins listen from their own creation, which comes before this.
  if (OnChanged.Empty()) engine::LogWarning("Semafor '" + GetNode()->Path() + "' has no pins");
  if (engine::Animator* a = animator.Get(); a && a->Controller) a->SetBool("IsOpened", IsOpened);
  StageHost* gm = StageHost::Find();
  if (gm && !gm->PlaysDemo()) gm->ShowHint(HintTipe::Semafor);
}

void Semafor::OnCollisionEnter(const engine::ContactInfo& contact) {
  if (FindPuck(contact)) Change();
}

void Semafor::Change() {
  IsOpened = !IsOpened;
  if (Sounds* sounds = Sounds::InstanceIfAny()) sounds->PlaySound("Semafor", false, 1, 0);
  // IsOpened is already flipped when the listeners run, so the field and the value they receive
  // agree.
  OnChanged.Invoke(IsOpened);
  if (engine::Animator* a = animator.Get(); a && a->Controller) a->SetBool("IsOpened", IsOpened);
}

// Drops the listeners together with the references they hold to their pins.
void Semafor::OnDestroy() { OnChanged.Clear(); }

}  // namespace rr
