/*
 * Draws a blink number from 1 to the configured count that differs from the animator's current
 * BlinkingVariant, and stores it in that same parameter for the next comparison.
 */
#include "gameplay/figures/SetBlinkingVariant.h"

#include "config/AppSettings.h"
#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "gameplay/figures/VariantDraw.h"

namespace rr {

void SetBlinkingVariant::OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo&, int) {
  const AppSettings* settings = AppSettings::GetSettings();
  const int count = settings ? settings->EyesBlinkingAnimationCount : AppSettings{}.EyesBlinkingAnimationCount;
  const int current = animator.GetInt("BlinkingVariant");
  std::optional<int> next = DrawVariant(1, count, [&](int b) { return b != current; });
  // With a count of 1 and blink 1 current, nothing remains to draw, so the parameter stays
  // unchanged.
  if (!next) {
    engine::LogWarning("EyesBlinkingAnimationCount " + std::to_string(count) +
                       " leaves no other blink; it must be at least 2");
    return;
  }
  animator.SetInt("BlinkingVariant", *next);
}

}  // namespace rr
