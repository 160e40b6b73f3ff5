#pragma once
// Plays an animator controller on the node it sits on: runs the state machine on game time and
// applies the sampled clips to the nodes below (paths in clips are relative to this node).
//
// Order inside one evaluation, layer by layer: the states' time moves (a time parameter sets
// it instead), events crossed fire, OnStateUpdate, then at most one transition is taken; once
// every layer is done the pose is applied, later layers winning over earlier ones. Parameters
// set by components that update after the animator are seen on the next frame.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/AnimatorController.h"
#include "engine/animation/ClipBinding.h"
#include "engine/animation/StateMachineBehaviour.h"
#include "engine/core/Component.h"

namespace engine {

class Animator : public Component {
  RR_OBJECT(Animator, Component)

 public:
  Animator();
  ~Animator() override;
  static void Reflect(Fields<Animator>& f);

  Ref<AnimatorController> Controller;
  float Speed = 1;  // multiplies game time
  // Starts over from the default states each time it is enabled (a dialog's opening each time
  // it opens); otherwise the states are kept while the node is hidden.
  bool RestartOnEnable = false;
  // Runs on real time: moves while the game is paused (time scale 0), as a pause menu's own motion.
  bool UnscaledTime = false;

  // Leaves the current states (their behaviours see OnStateExit) and starts the new controller
  // in its default states. Assigning `Controller` directly starts over without the exits.
  void SetController(AnimatorController* controller);

  // --- parameters (an unknown name or a wrong kind is a warning) ---
  void SetBool(const std::string& name, bool value);
  void SetInt(const std::string& name, int value);
  void SetFloat(const std::string& name, float value);
  // Stays set until a transition that tests it is taken, or it is reset.
  void SetTrigger(const std::string& name);
  void ResetTrigger(const std::string& name);
  bool GetBool(const std::string& name) const;  // a trigger reads as set or not
  int GetInt(const std::string& name) const;
  float GetFloat(const std::string& name) const;
  bool HasParameter(const std::string& name) const;

  // --- states ---
  // Switches the layer to a state at once at this normalised time. A negative time keeps the
  // time of a state that is already playing (another state starts from 0). Events the jump
  // skips do not fire; events at the new time do on the next evaluation.
  void Play(const std::string& state, int layer = 0, float normalizedTime = 0);
  // Play(state) from the start on the first layer: the form content and game code call by name.
  void PlayState(const std::string& state) { Play(state); }
  AnimatorStateInfo GetCurrentStateInfo(int layer = 0) const;
  // The state being faded in during a transition with a duration; invalid otherwise.
  AnimatorStateInfo GetNextStateInfo(int layer = 0) const;
  bool IsInTransition(int layer = 0) const;
  int LayerCount() const;

  // Moves by `seconds` of game time and applies the pose; Update does this with the frame's
  // game delta, so time scale 0 holds the animator where it is.
  void Evaluate(float seconds);
  // Default states and parameter values again, fresh behaviours; nodes are looked up anew
  // (after the tree below changed). The current states see OnStateExit first.
  void Rebind();

  void OnEnable() override;
  void Update() override;

 private:
  struct Playback {
    int state = -1;
    double time = 0;    // seconds into the state (speeds applied), unwrapped
    bool fresh = true;  // events at `time` itself still fire
  };
  struct LayerRun {
    Playback current, next;  // next: the state fading in
    double blendElapsed = 0, blendDuration = 0;
    bool entered = false;  // the current state saw OnStateEnter
    uint64_t serial = 0;   // bumped on every change of state or time by a call
    std::vector<std::vector<std::unique_ptr<StateMachineBehaviour>>> behaviours;  // per state
  };
  struct Value {
    float f = 0;
    int i = 0;
    bool b = false;
  };

  bool Sync() const;
  void Build(AnimatorController* controller) const;
  void ExitAll();
  const AnimatorLayer& LayerDef(int layer) const { return bound_->LayerList()[layer]; }
  AnimatorStateInfo Info(int layer, const Playback& p) const;
  Value* Param(const std::string& name, AnimatorParameterKind kind, const char* what);
  const Value* ParamRead(const std::string& name) const;

  bool StepLayer(int layer, float seconds);
  void Advance(int layer, Playback& p, double seconds);
  bool FireEvents(int layer, const Playback& p, double before, bool includeStart);
  bool CallBehaviours(int layer, const AnimatorStateInfo& info, int which);
  const AnimatorTransition* FindTransition(int layer, double before, double after) const;
  bool ConditionsHold(const AnimatorTransition& t) const;
  void Take(int layer, const AnimatorTransition& t);
  bool SwitchTo(int layer, int state, double time);
  void ApplyPose();
  void SampleState(int layer, const Playback& p, Pose& out);

  mutable AnimatorController* bound_ = nullptr;
  mutable std::vector<LayerRun> layers_;
  mutable std::vector<Value> values_;
  mutable uint64_t generation_ = 0;  // bumped when the runtime is rebuilt
  mutable bool dirty_ = true;        // something to apply even without time passing
  mutable ClipBindings bindings_;
};

}  // namespace engine
