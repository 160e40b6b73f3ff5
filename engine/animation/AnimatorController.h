#pragma once
// The state machine of an animated figure: parameters, and layers of states that play clips,
// with transitions between them on parameter conditions or when a state's time is up.
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimationClip.h"

namespace engine {

RR_ENUM(AnimatorParameterKind, Float = 0, Int = 1, Bool = 2, Trigger = 3)

struct AnimatorParameter {
  std::string Name;
  AnimatorParameterKind Kind = AnimatorParameterKind::Float;
  Json Default;  // a number or a boolean as the kind wants; null is 0 / false

  static void Reflect(FieldList<AnimatorParameter, AnimatorParameter>& f);
};

RR_ENUM(AnimatorConditionOp, If = 0, IfNot = 1, Greater = 2, Less = 3, Equals = 4, NotEquals = 5)

// Written as text: "Hit" (a trigger is set, a bool is true), "!Happy" (a bool is false),
// "Height > 0.5", "Height < 0.5", "Variant == 2", "Variant != 2" (ints and floats).
struct AnimatorCondition {
  std::string parameter;
  AnimatorConditionOp op = AnimatorConditionOp::If;
  float threshold = 0;
  int parameterIndex = -1;  // set by AnimatorController::Prepare
};

struct AnimatorState {
  std::string Name;
  Ref<AnimationClip> Clip;    // none: an empty state, one second long
  float Speed = 1;
  std::string TimeParameter;  // a float parameter that is the state's normalised time in place of the clock
  std::vector<std::string> Behaviours;

  int timeParameterIndex = -1;  // set by Prepare

  static void Reflect(FieldList<AnimatorState, AnimatorState>& f);
  float Length() const;
  bool Loops() const;
};

// {"From": "Idle" | "*", "To": "Hit", "Conditions": ["Hit"], "ExitTime": 0.9, "Duration": 0}
// An "ExitTime" (normalised time of the source state) makes the transition wait for it; at
// least one condition or an exit time is needed. "Duration" is a cross-fade in seconds.
struct AnimatorTransition {
  std::string From;  // "*": from any state but the target
  std::string To;
  std::vector<AnimatorCondition> Conditions;
  bool HasExitTime = false;
  float ExitTime = 1;
  float Duration = 0;

  int from = -1, to = -1;  // set by Prepare; from -1 is any state
};

struct AnimatorLayer {
  std::string Name;
  std::string Default;  // the state it starts in; empty: the first
  std::vector<AnimatorState> States;
  std::vector<AnimatorTransition> Transitions;

  int defaultState = 0;  // set by Prepare

  static void Reflect(FieldList<AnimatorLayer, AnimatorLayer>& f);
  int FindState(std::string_view name) const;
};

class AnimatorController;

// The layers keep a link to their controller: once the whole file is read they are checked
// against its parameters.
struct AnimatorLayers {
  std::vector<AnimatorLayer> list;
  AnimatorController* owner = nullptr;
};

class AnimatorController : public Object {
  RR_OBJECT(AnimatorController, Object)

 public:
  AnimatorController();
  static void Reflect(Fields<AnimatorController>& f);

  std::vector<AnimatorParameter> Parameters;
  AnimatorLayers Layers;

  // Resolves names to indices and checks them; throws ContentError. Runs when the file is
  // loaded; a controller built in code is prepared on first use.
  void Prepare(LoadContext* ctx = nullptr, const std::string& pointer = "");
  bool Prepared() const { return prepared_; }

  const std::vector<AnimatorLayer>& LayerList() const { return Layers.list; }
  int FindParameter(std::string_view name) const;

 private:
  bool prepared_ = false;
};

template <>
struct FieldCodec<AnimatorCondition> {
  static void Read(AnimatorCondition& v, const Json& j, LoadContext& ctx, const std::string& p);
  static Json Write(const AnimatorCondition& v);
  static void Copy(const AnimatorCondition& s, AnimatorCondition& d, const CloneMap&) { d = s; }
};

template <>
struct FieldCodec<AnimatorTransition> {
  static void Read(AnimatorTransition& v, const Json& j, LoadContext& ctx, const std::string& p);
  static Json Write(const AnimatorTransition& v);
  static void Copy(const AnimatorTransition& s, AnimatorTransition& d, const CloneMap&) { d = s; }
};

template <>
struct FieldCodec<AnimatorLayers> {
  static void Read(AnimatorLayers& v, const Json& j, LoadContext& ctx, const std::string& p);
  static Json Write(const AnimatorLayers& v);
  // The copy keeps its own owner.
  static void Copy(const AnimatorLayers& s, AnimatorLayers& d, const CloneMap&) { d.list = s.list; }
};

}  // namespace engine
