#include "engine/animation/StateMachineBehaviour.h"

#include <cmath>
#include <map>

namespace engine {

namespace {
// Normalised times come from sums of frame steps; 0.5 s in 25 steps of 0.02 s is 0.4999999.
constexpr float kNormalizedEpsilon = 1e-5f;

std::map<std::string, StateMachineBehaviourFactory, std::less<>>& Registry() {
  static std::map<std::string, StateMachineBehaviourFactory, std::less<>> registry;
  return registry;
}
}  // namespace

int AnimatorStateInfo::LoopCount() const {
  return loop && normalizedTime > 0 ? static_cast<int>(std::floor(normalizedTime + kNormalizedEpsilon)) : 0;
}
bool AnimatorStateInfo::HasLooped() const { return LoopCount() > 0; }
bool AnimatorStateInfo::IsFinished() const { return !loop && normalizedTime + kNormalizedEpsilon >= 1; }

void RegisterStateMachineBehaviour(const std::string& name, StateMachineBehaviourFactory factory) {
  Registry()[name] = std::move(factory);
}

bool IsStateMachineBehaviourRegistered(std::string_view name) { return Registry().find(name) != Registry().end(); }

std::unique_ptr<StateMachineBehaviour> CreateStateMachineBehaviour(std::string_view name) {
  auto it = Registry().find(name);
  return it == Registry().end() ? nullptr : it->second();
}

}  // namespace engine
