/*
 * Plays the named sound when a fast enough puck touches the object. Trigger entries and solid
 * collisions both go through Bang, so the component serves either kind of collider.
 */
#include "gameplay/obstacles/SoundOnBang.h"

#include "audio/Sounds.h"
#include "engine/core/FieldCodec.h"
#include "gameplay/puck/Puck.h"
#include "gameplay/stage/StageTypes.h"

namespace rr {

void SoundOnBang::Reflect(engine::Fields<SoundOnBang>& f) {
  f.Field("StrengthToBang", &SoundOnBang::StrengthToBang).Field("Sound", &SoundOnBang::Sound);
}

void SoundOnBang::OnTriggerEnter(const engine::ContactInfo& contact) { Bang(contact); }

void SoundOnBang::OnCollisionEnter(const engine::ContactInfo& contact) { Bang(contact); }

void SoundOnBang::Bang(const engine::ContactInfo& contact) {
  const Puck* puck = FindPuck(contact);
  // The comparison is strict: a puck at exactly StrengthToBang makes no sound.
  if (!puck || !(puck->VelocityMagnitude > StrengthToBang)) return;
  if (Sounds* sounds = Sounds::Instance()) sounds->PlaySound(Sound, false, 1, 0);
}

}  // namespace rr
