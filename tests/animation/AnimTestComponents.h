#pragma once
// Stand-ins for the game's sprites and pucks: fields of every kind to animate, operations that
// note when they were called.
#include <functional>
#include <string>
#include <vector>

#include "engine/animation/StateMachineBehaviour.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace anim_test {

struct Call {
  std::string what;  // "Puck.SetJoystickDegrees(210)"
  double at;         // game time of the call
};

class AnimPuppet : public engine::Component {
  RR_OBJECT(AnimPuppet, engine::Component)

 public:
  static void Reflect(engine::Fields<AnimPuppet>& f);
  static std::vector<Call>& Journal();
  static std::vector<std::string> Calls();  // Journal() without the times

  float Glow = 0;
  engine::Vec2 Offset;
  engine::Color Tint;
  bool Lit = false;
  int Frame = 0;
  std::string Caption;
  std::function<void(const std::string& what)> onCall;  // runs after a call is noted

  void Hit() { Note("Hit()"); }
  void Say(std::string text) { Note("Say(" + text + ")"); }
  void SetJoystickDegrees(float degrees);
  void Backswing() { Note("Backswing()"); }
  void PointerUp() { Note("PointerUp()"); }
  void WaitPosition() { Note("WaitPosition()"); }

 private:
  void Note(const std::string& what);
};

// Notes "<node> enter|exit <state> #<how often this instance entered>".
class Recorder : public engine::StateMachineBehaviour {
 public:
  static std::vector<std::string>& Journal();
  static std::vector<const Recorder*>& Instances();  // the instance behind each line

  void OnStateEnter(engine::Animator& a, const engine::AnimatorStateInfo& s, int) override;
  void OnStateExit(engine::Animator& a, const engine::AnimatorStateInfo& s, int) override;

 private:
  void Note(engine::Animator& a, const char* what, const engine::AnimatorStateInfo& s);
  int entries_ = 0;
};

// Animation types, the puppet and the "Recorder" behaviour.
void RegisterAnimTestTypes();
void ClearJournals();

}  // namespace anim_test
