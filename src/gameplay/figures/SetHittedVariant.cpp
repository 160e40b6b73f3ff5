/*
 * Picks a knock animation differing from the last one drawn, then clears the flags that Player set
 * on contact.
 */
#include "gameplay/figures/SetHittedVariant.h"

#include "engine/animation/Animator.h"
#include "gameplay/figures/VariantDraw.h"

namespace rr {

// Shared by all figures on a thread; the initial 0 excludes no variant from the first draw.
thread_local int SetHittedVariant::variant = 0;

void SetHittedVariant::OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo&, int) {
  const bool goalkeeper = animator.GetBool("IsGoalkeeper");
  // The goalkeepers' controllers have no hit variant 3.
  std::optional<int> v =
      DrawVariant(1, MAX_ANIMATION_VARIANT, [&](int c) { return c != variant && !(c == 3 && goalkeeper); });
  if (!v) return;
  variant = *v;
  animator.SetInt("AnimationVariant", variant);
  animator.SetBool("IsHitted", false);
  animator.SetBool("IsStopStay", false);
}

}  // namespace rr
