/*
 * Plays the state machine of an AnimatorController on a node. Update passes the frame time to
 * Evaluate, which steps each layer in turn (advance the playhead, fire clip events, call
 * behaviours, look for a transition) and then applies one pose built from all layers. Runtime data
 * is built on first use by Sync and Build, and holds the parameter values and the playback of each
 * layer. Events and behaviours can call back into the animator at any point, so generation_ counts
 * rebuilds and a layer's serial counts its state changes; code that runs callbacks compares both
 * afterwards and stops if either moved.
 */
#include "engine/animation/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"

namespace engine {

namespace {
// Values of the `which` argument of CallBehaviours.
constexpr int kEnter = 0, kUpdate = 1, kExit = 2;
// Lets a playhead that falls a rounding error short of an exit time, or of the end of a blend,
// count as having arrived.
constexpr double kNormalizedEpsilon = 1e-5;
}  // namespace

Animator::Animator() = default;
Animator::~Animator() = default;

void Animator::Reflect(Fields<Animator>& f) {
  // Content that calls "Play" by name reaches PlayState, not the Play overload with layer and time
  // below.
  f.Field("Controller", &Animator::Controller)
      .Field("Speed", &Animator::Speed).Range(-100, 100)
      .Field("RestartOnEnable", &Animator::RestartOnEnable)
      .Field("UnscaledTime", &Animator::UnscaledTime)
      .Method("SetTrigger", &Animator::SetTrigger)
      .Method("ResetTrigger", &Animator::ResetTrigger)
      .Method("Play", &Animator::PlayState);
}

// --- runtime ---

bool Animator::Sync() const {
  // Catches a Controller that was changed directly: the next use of the animator rebuilds for it,
  // without the exit calls that SetController makes first.
  AnimatorController* c = Controller.Get();
  if (c != bound_) Build(c);
  return bound_ != nullptr;
}

// Resets everything to the controller's starting point: default parameter values, default states
// and new behaviours. Raising generation_ tells any callback loop still on the stack that the
// layers it was walking are gone. With a null controller all of it stays empty and Sync returns
// false.
void Animator::Build(AnimatorController* controller) const {
  if (controller && !controller->Prepared()) controller->Prepare();
  bound_ = controller;
  ++generation_;
  dirty_ = true;
  bindings_.Clear();
  layers_.clear();
  values_.clear();
  if (!controller) return;
  // values_ runs parallel to Parameters, so one index serves both. A default of 3 sets f and i to
  // 3; a default of 2.5 sets f to 2.5 and leaves i at 0.
  for (auto& p : controller->Parameters) {
    Value v;
    if (p.Default.is_number()) {
      v.f = p.Default.get<float>();
      v.i = p.Default.is_number_integer() ? p.Default.get<int>() : 0;
    }
    v.b = p.Default.is_boolean() && p.Default.get<bool>();
    values_.push_back(v);
  }
  layers_.resize(controller->LayerList().size());
  for (size_t l = 0; l < layers_.size(); ++l) {
    const AnimatorLayer& def = controller->LayerList()[l];
    LayerRun& run = layers_[l];
    run.current.state = def.defaultState;
    // One list for each state, in the order of States, because CallBehaviours indexes it by state
    // number. A name for which no behaviour can be created is skipped.
    run.behaviours.resize(def.States.size());
    for (size_t s = 0; s < def.States.size(); ++s)
      for (auto& name : def.States[s].Behaviours)
        if (auto b = CreateStateMachineBehaviour(name)) run.behaviours[s].push_back(std::move(b));
    // A state driven by a parameter starts where the parameter says: 0.25 on a 2 s state is 0.5 s.
    const AnimatorState& first = def.States[def.defaultState];
    if (first.timeParameterIndex >= 0) run.current.time = values_[first.timeParameterIndex].f * first.Length();
  }
}

// Sends the exit calls for every entered layer, the incoming state of a blend before the current
// one. `entered` is cleared before the calls, so a nested ExitAll can't exit the same layer twice.
// After each round the animator may be gone or rebuilt, and then layers_ must not be touched
// again.
void Animator::ExitAll() {
  if (!bound_) return;
  const uint64_t gen = generation_;
  for (size_t l = 0; l < layers_.size(); ++l) {
    LayerRun& run = layers_[l];
    if (!run.entered) continue;
    run.entered = false;
    const AnimatorStateInfo next = Info(static_cast<int>(l), run.next);
    const AnimatorStateInfo current = Info(static_cast<int>(l), run.current);
    ++run.serial;
    if (next.Valid()) CallBehaviours(static_cast<int>(l), next, kExit);
    if (!IsAlive() || gen != generation_) return;
    CallBehaviours(static_cast<int>(l), current, kExit);
    if (!IsAlive() || gen != generation_) return;
  }
}

// The order matters: Sync first, so that the exit calls go to the states of the controller set
// until now, and the new one only after they are done. Build is called directly because Sync would
// do nothing for an unchanged controller, while this restarts it.
void Animator::SetController(AnimatorController* controller) {
  Sync();
  ExitAll();
  Controller = controller;
  Build(controller);
}

// Restarts the same controller, which also puts all parameters back to their defaults.
void Animator::Rebind() {
  Sync();
  ExitAll();
  Build(Controller.Get());
}

// Takes a snapshot that callers can keep while the playback changes. A playback without a state
// gives an info with only the layer set. normalizedTime isn't wrapped: 5 s into a 2 s looping
// state is 2.5.
AnimatorStateInfo Animator::Info(int layer, const Playback& p) const {
  AnimatorStateInfo info;
  info.layer = layer;
  if (!bound_ || p.state < 0) return info;
  const AnimatorState& s = LayerDef(layer).States[p.state];
  info.state = p.state;
  info.name = s.Name;
  info.length = s.Length();
  info.normalizedTime = static_cast<float>(p.time / info.length);
  info.speed = s.Speed;
  info.loop = s.Loops();
  return info;
}

// --- parameters ---

Animator::Value* Animator::Param(const std::string& name, AnimatorParameterKind kind, const char* what) {
  // Lookup for the setters: any mismatch logs a warning and returns null, and the setter then does
  // nothing. The pointer goes into values_, which Build refills, so it should be used at once and
  // not kept.
  if (!Sync()) {
    LogWarning(std::string(what) + "('" + name + "') on an animator without a controller");
    return nullptr;
  }
  int index = bound_->FindParameter(name);
  if (index < 0) {
    LogWarning("Controller '" + bound_->Name() + "' has no parameter '" + name + "'");
    return nullptr;
  }
  // Kinds must match exactly; SetInt on a Float parameter is refused, not converted.
  if (bound_->Parameters[index].Kind != kind) {
    LogWarning(std::string(what) + "('" + name + "'): the parameter is a " + EnumName(bound_->Parameters[index].Kind));
    return nullptr;
  }
  return &values_[index];
}

// Lookup for the getters. Unlike Param it logs nothing and ignores the kind, so an unknown name
// simply reads as false or 0.
const Animator::Value* Animator::ParamRead(const std::string& name) const {
  if (!Sync()) return nullptr;
  int index = bound_->FindParameter(name);
  return index < 0 ? nullptr : &values_[index];
}

void Animator::SetBool(const std::string& name, bool value) {
  if (Value* v = Param(name, AnimatorParameterKind::Bool, "SetBool")) v->b = value;
}
void Animator::SetInt(const std::string& name, int value) {
  if (Value* v = Param(name, AnimatorParameterKind::Int, "SetInt")) v->i = value;
}
void Animator::SetFloat(const std::string& name, float value) {
  if (Value* v = Param(name, AnimatorParameterKind::Float, "SetFloat")) v->f = value;
}
// The trigger stays set until Take uses it for a transition, ResetTrigger clears it or a rebuild
// restores the defaults.
void Animator::SetTrigger(const std::string& name) {
  if (Value* v = Param(name, AnimatorParameterKind::Trigger, "SetTrigger")) v->b = true;
}
void Animator::ResetTrigger(const std::string& name) {
  if (Value* v = Param(name, AnimatorParameterKind::Trigger, "ResetTrigger")) v->b = false;
}
bool Animator::GetBool(const std::string& name) const {
  const Value* v = ParamRead(name);
  return v && v->b;
}
int Animator::GetInt(const std::string& name) const {
  const Value* v = ParamRead(name);
  return v ? v->i : 0;
}
float Animator::GetFloat(const std::string& name) const {
  const Value* v = ParamRead(name);
  return v ? v->f : 0.f;
}
bool Animator::HasParameter(const std::string& name) const { return ParamRead(name) != nullptr; }

// --- states ---

int Animator::LayerCount() const { return Sync() ? static_cast<int>(layers_.size()) : 0; }

AnimatorStateInfo Animator::GetCurrentStateInfo(int layer) const {
  if (!Sync() || layer < 0 || layer >= static_cast<int>(layers_.size())) return {};
  return Info(layer, layers_[layer].current);
}

// Outside a blend the layer has no next state, and the info names none.
AnimatorStateInfo Animator::GetNextStateInfo(int layer) const {
  if (!Sync() || layer < 0 || layer >= static_cast<int>(layers_.size())) return {};
  return Info(layer, layers_[layer].next);
}

bool Animator::IsInTransition(int layer) const {
  return Sync() && layer >= 0 && layer < static_cast<int>(layers_.size()) && layers_[layer].next.state >= 0;
}

// A negative normalizedTime means "no particular time": a state that is already playing alone
// carries on untouched, and any other starts at 0. Otherwise the time is a share of the length, so
// 0.5 on a 2 s state starts at 1 s.
void Animator::Play(const std::string& state, int layer, float normalizedTime) {
  const std::string where = GetNode() ? GetNode()->Path() : std::string("?");
  if (!Sync()) {
    LogWarning("Play('" + state + "') on an animator without a controller on '" + where + "'");
    return;
  }
  if (layer < 0 || layer >= static_cast<int>(layers_.size())) {
    LogWarning("Play('" + state + "'): no layer " + std::to_string(layer) + " on '" + where + "'");
    return;
  }
  const int s = LayerDef(layer).FindState(state);
  if (s < 0) {
    LogWarning("Play: no state '" + state + "' in layer " + std::to_string(layer) + " on '" + where + "'");
    return;
  }
  LayerRun& run = layers_[layer];
  const double length = LayerDef(layer).States[s].Length();
  // Makes Update show the result even while time stands still.
  dirty_ = true;
  // Moving within the current state makes no exit or enter calls. During a blend this branch is
  // skipped, and SwitchTo ends the blend even if the current state is the one asked for.
  if (s == run.current.state && run.next.state < 0) {
    if (normalizedTime >= 0) {
      run.current.time = normalizedTime * length;
      // A fresh playback also fires the events that lie exactly on its starting time.
      run.current.fresh = true;
      ++run.serial;
    }
    return;
  }
  SwitchTo(layer, s, normalizedTime >= 0 ? normalizedTime * length : 0.0);
}

// Returns false when a behaviour changed the layer, rebuilt the animator or destroyed it; the
// caller must then stop, as its view of the layer is out of date.
bool Animator::CallBehaviours(int layer, const AnimatorStateInfo& info, int which) {
  if (info.state < 0) return true;
  // Taken before the first call to compare after each one. The order of that test matters:
  // generation_ is compared before layers_[layer] is read, because after a rebuild that layer may
  // not exist.
  const uint64_t gen = generation_, serial = layers_[layer].serial;
  auto& list = layers_[layer].behaviours[info.state];
  for (size_t i = 0; i < list.size(); ++i) {
    StateMachineBehaviour& b = *list[i];
    if (which == kEnter) b.OnStateEnter(*this, info, layer);
    else if (which == kUpdate) b.OnStateUpdate(*this, info, layer);
    else b.OnStateExit(*this, info, layer);
    // The behaviour may have switched states, swapped the controller or destroyed us.
    if (!IsAlive() || gen != generation_ || layers_[layer].serial != serial) return false;
  }
  return true;
}

// Cuts to a state at once and drops any blend. The new state is in place before the first exit
// call, so a behaviour that calls Play from OnStateExit acts on the new situation; its change of
// serial then makes this call return false without entering the state it had set up.
bool Animator::SwitchTo(int layer, int state, double time) {
  LayerRun& run = layers_[layer];
  // Both infos are taken now, because the playbacks they describe are overwritten below.
  const AnimatorStateInfo oldNext = Info(layer, run.next);
  const AnimatorStateInfo oldCurrent = Info(layer, run.current);
  const bool wasEntered = run.entered;
  const AnimatorState& def = LayerDef(layer).States[state];
  // A time parameter overrides the time asked for.
  if (def.timeParameterIndex >= 0) time = values_[def.timeParameterIndex].f * def.Length();
  run.current = Playback{state, time, true};
  run.next = Playback{};
  run.entered = true;
  ++run.serial;
  dirty_ = true;
  // A state stops playing before the next one starts; a behaviour that switches again wins.
  if (wasEntered) {
    if (oldNext.Valid() && !CallBehaviours(layer, oldNext, kExit)) return false;
    if (!CallBehaviours(layer, oldCurrent, kExit)) return false;
  }
  return CallBehaviours(layer, Info(layer, layers_[layer].current), kEnter);
}

// `seconds` already includes the animator's Speed, and the state's own speed comes on top: 0.1 s
// at state speed 2 moves 0.2 s. The time keeps growing past the length; LocalTime wraps or clamps
// it when the clip is sampled.
void Animator::Advance(int layer, Playback& p, double seconds) {
  const AnimatorState& s = LayerDef(layer).States[p.state];
  if (s.timeParameterIndex >= 0) p.time = values_[s.timeParameterIndex].f * s.Length();
  else p.time += seconds * s.Speed;
}

// Fires the events between `before` and the current time of `p`. The lambda tells whether the
// layer is still the one the walk began with. Without a clip or node there is nothing to fire, and
// true lets the step continue.
bool Animator::FireEvents(int layer, const Playback& p, double before, bool includeStart) {
  const AnimationClip* clip = LayerDef(layer).States[p.state].Clip.Get();
  if (!clip || !GetNode()) return true;
  const uint64_t gen = generation_, serial = layers_[layer].serial;
  return FireClipEvents(*clip, *GetNode(), before, p.time, includeStart,
                        [&] { return IsAlive() && gen == generation_ && layers_[layer].serial == serial; });
}

// All conditions must hold, so a transition without any passes. Int parameters are compared as
// floats with the threshold. Triggers are only read here; Take clears them once the transition is
// really chosen.
bool Animator::ConditionsHold(const AnimatorTransition& t) const {
  for (const AnimatorCondition& c : t.Conditions) {
    const Value& v = values_[c.parameterIndex];
    const bool isInt = bound_->Parameters[c.parameterIndex].Kind == AnimatorParameterKind::Int;
    const float n = isInt ? static_cast<float>(v.i) : v.f;
    bool ok = false;
    switch (c.op) {
      case AnimatorConditionOp::If: ok = v.b; break;
      case AnimatorConditionOp::IfNot: ok = !v.b; break;
      case AnimatorConditionOp::Greater: ok = n > c.threshold; break;
      case AnimatorConditionOp::Less: ok = n < c.threshold; break;
      case AnimatorConditionOp::Equals: ok = n == c.threshold; break;
      case AnimatorConditionOp::NotEquals: ok = n != c.threshold; break;
    }
    if (!ok) return false;
  }
  return true;
}

const AnimatorTransition* Animator::FindTransition(int layer, double before, double after) const {
  const AnimatorLayer& def = LayerDef(layer);
  const int current = layers_[layer].current.state;
  const AnimatorState& state = def.States[current];
  const double length = state.Length();
  const double nBefore = before / length, nAfter = after / length;
  // For a looping 2 s state with ExitTime 0.75, a step from 1.4 s to 1.6 s goes from 0.7 to 0.8:
  // the floors of -0.05 and 0.05 are -1 and 0, so the exit is reached. A step from 1.7 s to 1.8 s
  // stays within 0 and isn't.
  auto exitReached = [&](const AnimatorTransition& t) {
    if (!t.HasExitTime) return true;
    const double e = t.ExitTime;
    if (e <= 0) return true;
    // A looping state offers an exit time below 1 once per loop, as the playhead passes it.
    if (state.Loops() && e < 1)
      return std::floor(nAfter - e + kNormalizedEpsilon) > std::floor(nBefore - e + kNormalizedEpsilon);
    // Otherwise the exit stays open once passed. An ExitTime of 2 on a looping state waits for two
    // full loops.
    return nAfter + kNormalizedEpsilon >= e;
  };
  // Transitions from any state come first.
  for (int pass = 0; pass < 2; ++pass)
    for (const AnimatorTransition& t : def.Transitions) {
      // A `from` of -1 stands for any state. Such a transition is skipped when it leads to the
      // current state, or it would restart that state for as long as its conditions held. Within a
      // pass, the first match in list order wins.
      if (pass == 0 ? (t.from != -1 || t.to == current) : t.from != current) continue;
      if (ConditionsHold(t) && exitReached(t)) return &t;
    }
  return nullptr;
}

// Starts a transition. Triggers are cleared before any behaviour runs, so one that a behaviour
// sets again in its enter call is kept for a later transition.
void Animator::Take(int layer, const AnimatorTransition& t) {
  for (const AnimatorCondition& c : t.Conditions)
    if (bound_->Parameters[c.parameterIndex].Kind == AnimatorParameterKind::Trigger) values_[c.parameterIndex].b = false;
  if (t.Duration <= 0) {
    SwitchTo(layer, t.to, 0);
    return;
  }
  LayerRun& run = layers_[layer];
  // From here both states play. The new one is entered now, while the old one gets its exit call
  // only when StepLayer finishes the blend.
  run.next = Playback{t.to, 0, true};
  const AnimatorState& def = LayerDef(layer).States[t.to];
  if (def.timeParameterIndex >= 0) run.next.time = values_[def.timeParameterIndex].f * def.Length();
  run.blendElapsed = 0;
  run.blendDuration = t.Duration;
  ++run.serial;
  CallBehaviours(layer, Info(layer, run.next), kEnter);
}

// Moves one layer forward. False means a callback changed the layer or ended the animator, so the
// rest of the step no longer applies.
bool Animator::StepLayer(int layer, float seconds) {
  if (layers_[layer].current.state < 0) return true;
  if (!layers_[layer].entered) {
    // Set before the call, so a behaviour that switches state while being entered still gets its
    // exit call.
    layers_[layer].entered = true;
    if (!CallBehaviours(layer, Info(layer, layers_[layer].current), kEnter)) return false;
  }
  // Re-read the layer after every callback: behaviours and events may change it.
  LayerRun* run = &layers_[layer];
  const double before = run->current.time;
  const bool includeStart = run->current.fresh;
  // Cleared before events fire, so the starting time counts only once and a restart from an event
  // handler can set it again.
  run->current.fresh = false;
  Advance(layer, run->current, seconds);
  if (!FireEvents(layer, run->current, before, includeStart)) return false;

  run = &layers_[layer];
  // While a blend runs, both playheads move and both states get update calls, but no transition is
  // looked for; only a direct switch such as Play can cut the blend short.
  if (run->next.state >= 0) {
    const double nextBefore = run->next.time;
    const bool nextStart = run->next.fresh;
    run->next.fresh = false;
    Advance(layer, run->next, seconds);
    if (!FireEvents(layer, run->next, nextBefore, nextStart)) return false;
    if (!CallBehaviours(layer, Info(layer, layers_[layer].current), kUpdate)) return false;
    if (!CallBehaviours(layer, Info(layer, layers_[layer].next), kUpdate)) return false;
    run = &layers_[layer];
    // The absolute value lets a blend finish when the animator plays backwards too. Speed applies
    // here, the states' own speeds don't.
    run->blendElapsed += std::abs(seconds);
    if (run->blendElapsed + kNormalizedEpsilon >= run->blendDuration) {
      // The old state's info has to be taken before next replaces current. The new state keeps the
      // time it reached during the blend.
      const AnimatorStateInfo old = Info(layer, run->current);
      run->current = run->next;
      run->next = Playback{};
      ++run->serial;
      return CallBehaviours(layer, old, kExit);
    }
    return true;
  }

  if (!CallBehaviours(layer, Info(layer, layers_[layer].current), kUpdate)) return false;
  // Uses the time span of this step, so an exit time is noticed in the step that passes it.
  if (const AnimatorTransition* t = FindTransition(layer, before, layers_[layer].current.time)) Take(layer, *t);
  return true;
}

void Animator::Evaluate(float seconds) {
  if (!Sync() || !GetNode()) return;
  // Cleared before the layers run, so that a switch made by a callback marks the pose as outdated
  // again.
  dirty_ = false;
  const uint64_t gen = generation_;
  const double scaled = static_cast<double>(seconds) * Speed;
  for (size_t l = 0; l < layers_.size(); ++l) {
    // The result can be ignored: a state change ends only this layer's step, and the check below
    // covers the cases where the loop itself must stop.
    StepLayer(static_cast<int>(l), static_cast<float>(scaled));
    if (!IsAlive() || gen != generation_) return;
  }
  ApplyPose();
}

void Animator::SampleState(int layer, const Playback& p, Pose& out) {
  const AnimationClip* clip = LayerDef(layer).States[p.state].Clip.Get();
  if (!clip) return;
  // The clip gets its wrapped or clamped time, while the playback keeps the running one. Without a
  // clip the pose is left as it is.
  bindings_.For(*clip, *GetNode()).Sample(clip->LocalTime(p.time), out);
}

// Builds the pose of each layer, blending in its next state, and lays it over those of the layers
// before it. Nothing reaches the nodes until the single Apply at the end, when layers_ is no
// longer being read.
void Animator::ApplyPose() {
  // Local: applying runs callbacks (activation), which may ask this animator for a pose again.
  Pose pose, layerPose, nextPose;
  for (size_t l = 0; l < layers_.size(); ++l) {
    const LayerRun& run = layers_[l];
    if (run.current.state < 0) continue;
    layerPose.Clear();
    SampleState(static_cast<int>(l), run.current, layerPose);
    if (run.next.state >= 0) {
      nextPose.Clear();
      SampleState(static_cast<int>(l), run.next, nextPose);
      // The weight of the next state: 0.1 s into a 0.4 s blend gives 0.25.
      const float w = run.blendDuration > 0 ? static_cast<float>(std::clamp(run.blendElapsed / run.blendDuration, 0.0, 1.0)) : 1.f;
      layerPose.BlendTowards(nextPose, w);
    }
    pose.Override(layerPose);
  }
  pose.Apply();
}

void Animator::OnEnable() {
  // With nothing bound yet there is nothing to restart; the first use builds the animator anyway.
  if (RestartOnEnable && bound_) Rebind();
}

void Animator::Update() {
  World* world = GetWorld();
  const float dt = world ? (UnscaledTime ? world->Time().unscaledDeltaTime : world->Time().deltaTime) : 0.f;
  // In the other branch Sync is asked before dirty_, because a rebuild inside it sets dirty_.
  if (dt > 0) {
    Evaluate(dt);
  } else if (Sync() && dirty_ && GetNode()) {
    // Time stands still: nothing runs, but a state played meanwhile shows.
    dirty_ = false;
    ApplyPose();
  }
}

}  // namespace engine
