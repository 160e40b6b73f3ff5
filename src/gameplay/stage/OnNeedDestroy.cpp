/*
 * Destroys the animator's node through its world on leaving a state; without a world or a node
 * nothing happens.
 */
#include "gameplay/stage/OnNeedDestroy.h"

#include "engine/animation/Animator.h"
#include "engine/core/World.h"

namespace rr {

void OnNeedDestroy::OnStateExit(engine::Animator& animator, const engine::AnimatorStateInfo&, int) {
  engine::World* world = animator.GetWorld();
  if (world && animator.GetNode()) world->Destroy(animator.GetNode());
}

}  // namespace rr
