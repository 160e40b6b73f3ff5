#pragma once
// Makes the animation assets and components nameable in content files.
namespace engine {

// AnimationClip, AnimatorController, TimelineAsset, Animator, PlayableDirector.
void RegisterAnimationTypes();

}  // namespace engine
