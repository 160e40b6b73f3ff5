/*
 * Hands each animation asset and component type to the type registry; a new one needs its own call
 * here.
 */
#include "engine/animation/AnimationTypes.h"

#include "engine/animation/Animator.h"
#include "engine/animation/PlayableDirector.h"

namespace engine {

void RegisterAnimationTypes() {
  RegisterType<AnimationClip>();
  RegisterType<AnimatorController>();
  RegisterType<TimelineAsset>();
  RegisterType<Animator>();
  RegisterType<PlayableDirector>();
}

}  // namespace engine
