/*
 * Picks the next "StayVariant" from 1 up to the configured count and writes it to the animator.
 * That parameter is the only memory of the last choice, so nothing is shared between animators.
 */
#include "gameplay/figures/SetStayVariant.h"

#include "config/AppSettings.h"
#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "gameplay/figures/VariantDraw.h"

namespace rr {

void SetStayVariant::OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo&, int) {
  const AppSettings* settings = AppSettings::GetSettings();
  const int count = settings ? settings->PlayerStayAnimationCount : AppSettings{}.PlayerStayAnimationCount;
  const int current = animator.GetInt("StayVariant");
  std::optional<int> next = DrawVariant(1, count, [&](int b) {
    // After 3, only 7 and above pass; after 8, everything but 8 does. With a count of 6 nothing
    // may follow 3, and the parameter keeps its value.
    return b != current && (current > MAX_ANIMATION_VARIANT || b > MAX_ANIMATION_VARIANT);
  });
  if (!next) {
    engine::LogWarning("PlayerStayAnimationCount " + std::to_string(count) + " leaves no idle variant after " +
                       std::to_string(current) + "; it must be at least " +
                       std::to_string(MAX_ANIMATION_VARIANT + 1));
    return;
  }
  animator.SetInt("StayVariant", *next);
}

}  // namespace rr
