/*
 * Draws 1 or 2, whichever the shared static does not hold, stores it back and hands it to the
 * entered animator as "AnimationVariant".
 */
#include "gameplay/figures/SetLosingVariant.h"

#include "engine/animation/Animator.h"
#include "gameplay/figures/VariantDraw.h"

namespace rr {

// Zero lies outside the range drawn, so the first draw may give either variant.
thread_local int SetLosingVariant::variant = 0;

void SetLosingVariant::OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo&, int) {
  std::optional<int> v = DrawVariant(1, MAX_ANIMATION_VARIANT, [](int c) { return c != variant; });
  if (!v) return;
  variant = *v;
  animator.SetInt("AnimationVariant", variant);
}

}  // namespace rr
