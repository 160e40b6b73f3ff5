/*
 * Starts the cheer on the node's own animator; without an animator the call does nothing.
 */
#include "gameplay/figures/Crowd.h"

#include "engine/animation/Animator.h"
#include "engine/core/FieldCodec.h"

namespace rr {

void Crowd::Reflect(engine::Fields<Crowd>& f) { f.Method("Cheer", &Crowd::Cheer); }

void Crowd::Cheer() {
  if (auto* animator = GetComponent<engine::Animator>()) animator->Play(STATE_CHEER);
}

}  // namespace rr
