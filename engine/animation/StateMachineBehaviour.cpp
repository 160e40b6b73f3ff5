#include "engine/animation/StateMachineBehaviour.h"

#include <cmath>
#include <map>
#include <mutex>

namespace engine {

namespace {
// Normalised times come from sums of frame steps; 0.5 s in 25 steps of 0.02 s is 0.4999999.
constexpr float kNormalizedEpsilon = 1e-5f;

std::map<std::string, StateMachineBehaviourFactory, std::less<>>& Registry() {
  static std::map<std::string, StateMachineBehaviourFactory, std::less<>> registry;
  return registry;
}
// Shared by every thread's world: a run registers the behaviours while another loads controllers.
std::mutex& RegistryMutex() {
  static std::mutex mutex;
  return mutex;
}
}  // namespace

int AnimatorStateInfo::LoopCount() const {
  return loop && normalizedTime > 0 ? static_cast<int>(std::floor(normalizedTime + kNormalizedEpsilon)) : 0;
}
bool AnimatorStateInfo::HasLooped() const { return LoopCount() > 0; }
bool AnimatorStateInfo::IsFinished() const { return !loop && normalizedTime + kNormalizedEpsilon >= 1; }

void RegisterStateMachineBehaviour(const std::string& name, StateMachineBehaviourFactory factory) {
  std::lock_guard lock(RegistryMutex());
  Registry()[name] = std::move(factory);
}

bool IsStateMachineBehaviourRegistered(std::string_view name) {
  std::lock_guard lock(RegistryMutex());
  return Registry().find(name) != Registry().end();
}

std::unique_ptr<StateMachineBehaviour> CreateStateMachineBehaviour(std::string_view name) {
  StateMachineBehaviourFactory factory;
  {
    std::lock_guard lock(RegistryMutex());
    auto it = Registry().find(name);
    if (it == Registry().end()) return nullptr;
    factory = it->second;
  }
  return factory();
}

}  // namespace engine
