#pragma once
// Code that runs as an animator's states are entered, played and left: idle variants, blinking,
// crying. Controller files attach behaviours to states by registered name; every animator gets
// its own instance per state, so a behaviour may keep state of its own.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class Animator;

// A state as it plays on one layer of an animator.
struct AnimatorStateInfo {
  std::string name;
  int layer = 0;
  int state = -1;            // index in the layer; -1: none
  float normalizedTime = 0;  // 1 per length; keeps counting past 1
  float length = 1;          // seconds
  float speed = 1;
  bool loop = false;

  bool Valid() const { return state >= 0; }
  bool IsName(std::string_view n) const { return name == n; }
  // Whole loops played so far (looping states).
  int LoopCount() const;
  bool HasLooped() const;
  // A state that does not loop has reached its end.
  bool IsFinished() const;
};

class StateMachineBehaviour {
 public:
  virtual ~StateMachineBehaviour() = default;
  virtual void OnStateEnter(Animator&, const AnimatorStateInfo&, int /*layer*/) {}
  // Every evaluation while the state plays, after its time moved.
  virtual void OnStateUpdate(Animator&, const AnimatorStateInfo&, int /*layer*/) {}
  virtual void OnStateExit(Animator&, const AnimatorStateInfo&, int /*layer*/) {}
};

using StateMachineBehaviourFactory = std::function<std::unique_ptr<StateMachineBehaviour>()>;

// Controllers name behaviours at load, so register them before content is loaded. A second
// registration under a name replaces the first.
void RegisterStateMachineBehaviour(const std::string& name, StateMachineBehaviourFactory factory);
template <class T>
void RegisterStateMachineBehaviour(const std::string& name) {
  RegisterStateMachineBehaviour(name, [] { return std::make_unique<T>(); });
}
bool IsStateMachineBehaviourRegistered(std::string_view name);
// nullptr for an unknown name.
std::unique_ptr<StateMachineBehaviour> CreateStateMachineBehaviour(std::string_view name);

}  // namespace engine
