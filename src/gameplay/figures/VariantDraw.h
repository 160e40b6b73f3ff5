#pragma once
// The animation-variant draws of the figures' state behaviours.
#include <functional>
#include <optional>

namespace rr {

// A uniform draw among the integers of [first, last] that `admissible` accepts: what drawing
// again until one fits gives, but without looping for ever when nothing fits (none then).
std::optional<int> DrawVariant(int first, int last, const std::function<bool(int)>& admissible);

}  // namespace rr
