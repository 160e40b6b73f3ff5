/*
 * Reads and writes animator controllers as JSON and turns the names in them into indices. The
 * condition and transition codecs check each record by itself; reading the layers then queues
 * Prepare on the load context. Prepare checks names across records: states within their layer,
 * conditions and time parameters against the parameter list. The indices it stores are plain
 * positions, so it must run again after the lists or names change.
 */
#include "engine/animation/AnimatorController.h"

#include <cctype>
#include <cstdlib>
#include <set>

#include "engine/animation/StateMachineBehaviour.h"

namespace engine {

namespace {

// The casts are needed because isspace is undefined for negative char values, such as UTF-8 bytes
// where char is signed.
std::string Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return std::string(s);
}

const char* OpText(AnimatorConditionOp op) {
  switch (op) {
    case AnimatorConditionOp::Greater: return ">";
    case AnimatorConditionOp::Less: return "<";
    case AnimatorConditionOp::Equals: return "==";
    case AnimatorConditionOp::NotEquals: return "!=";
    default: return "";
  }
}

}  // namespace

// --- records ---

void AnimatorParameter::Reflect(FieldList<AnimatorParameter, AnimatorParameter>& f) {
  f.Field("Name", &AnimatorParameter::Name).Field("Kind", &AnimatorParameter::Kind).Field("Default", &AnimatorParameter::Default);
}

void AnimatorState::Reflect(FieldList<AnimatorState, AnimatorState>& f) {
  f.Field("Name", &AnimatorState::Name)
      .Field("Clip", &AnimatorState::Clip)
      .Field("Speed", &AnimatorState::Speed).Range(-100, 100)
      .Field("TimeParameter", &AnimatorState::TimeParameter)
      .Field("Behaviours", &AnimatorState::Behaviours);
}

// A missing clip, or one with a length of zero or less, counts as one second, so the result is
// above zero and can be divided by.
float AnimatorState::Length() const {
  const AnimationClip* clip = Clip.Get();
  return clip && clip->Length > 0 ? clip->Length : 1.f;
}

bool AnimatorState::Loops() const {
  const AnimationClip* clip = Clip.Get();
  return clip && clip->Loop;
}

void AnimatorLayer::Reflect(FieldList<AnimatorLayer, AnimatorLayer>& f) {
  f.Field("Name", &AnimatorLayer::Name)
      .Field("Default", &AnimatorLayer::Default)
      .Field("States", &AnimatorLayer::States)
      .Field("Transitions", &AnimatorLayer::Transitions);
}

// Returns the first match, or -1. Prepare rejects duplicate names, so in a prepared controller it
// is the only match.
int AnimatorLayer::FindState(std::string_view name) const {
  for (size_t i = 0; i < States.size(); ++i)
    if (States[i].Name == name) return static_cast<int>(i);
  return -1;
}

// --- codecs ---

void FieldCodec<AnimatorCondition>::Read(AnimatorCondition& v, const Json& j, LoadContext& ctx, const std::string& p) {
  if (!j.is_string()) detail::Expect(ctx, p, "a condition such as \"Hit\", \"!Happy\" or \"Height > 0.5\"");
  const std::string text = Trim(j.get<std::string>());
  v = AnimatorCondition{};
  static const std::pair<const char*, AnimatorConditionOp> kOps[] = {{"==", AnimatorConditionOp::Equals},
                                                                     {"!=", AnimatorConditionOp::NotEquals},
                                                                     {">", AnimatorConditionOp::Greater},
                                                                     {"<", AnimatorConditionOp::Less}};
  // The first operator in this list that occurs anywhere in the text splits it: "Height > 0.5"
  // gives the parameter "Height" and the threshold 0.5. A parameter whose name contains one of
  // these symbols therefore cannot be used in a condition.
  for (auto& [symbol, op] : kOps) {
    size_t at = text.find(symbol);
    if (at == std::string::npos) continue;
    v.parameter = Trim(std::string_view(text).substr(0, at));
    std::string number = Trim(std::string_view(text).substr(at + std::char_traits<char>::length(symbol)));
    // "Height >= 1" is split at the '>' and leaves "= 1" as the number, so the leading '=' gives
    // it away.
    if (!number.empty() && number[0] == '=') ctx.Fail(p, "'>=' and '<=' are not conditions; use '>' or '<'");
    char* end = nullptr;
    v.threshold = std::strtof(number.c_str(), &end);
    // strtof stops at the first character it cannot use, so without the test on end "0.5x" would
    // pass as 0.5. An empty number leaves end at the terminator too and needs its own test.
    if (number.empty() || *end != '\0') ctx.Fail(p, "expected a number after '" + std::string(symbol) + "' in '" + text + "'");
    v.op = op;
    if (v.parameter.empty()) ctx.Fail(p, "no parameter in '" + text + "'");
    return;
  }
  v.op = AnimatorConditionOp::If;
  v.parameter = text;
  // Trimming after the '!' lets "! Happy" mean the same as "!Happy"; a lone '!' leaves an empty
  // name and fails below.
  if (!text.empty() && text[0] == '!') {
    v.op = AnimatorConditionOp::IfNot;
    v.parameter = Trim(std::string_view(text).substr(1));
  }
  if (v.parameter.empty()) ctx.Fail(p, "an empty condition");
}

Json FieldCodec<AnimatorCondition>::Write(const AnimatorCondition& v) {
  if (v.op == AnimatorConditionOp::If) return v.parameter;
  if (v.op == AnimatorConditionOp::IfNot) return "!" + v.parameter;
  Json number = v.threshold;
  return v.parameter + " " + OpText(v.op) + " " + number.dump();
}

void FieldCodec<AnimatorTransition>::Read(AnimatorTransition& v, const Json& j, LoadContext& ctx, const std::string& p) {
  if (!j.is_object()) detail::Expect(ctx, p, "a transition object");
  v = AnimatorTransition{};
  // Walks the keys that are present instead of asking for known ones, so a misspelt key fails
  // rather than being ignored.
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& k = it.key();
    const std::string at = p + "/" + k;
    if (k == "From") FieldCodec<std::string>::Read(v.From, *it, ctx, at);
    else if (k == "To") FieldCodec<std::string>::Read(v.To, *it, ctx, at);
    else if (k == "Conditions") FieldCodec<std::vector<AnimatorCondition>>::Read(v.Conditions, *it, ctx, at);
    else if (k == "ExitTime") {
      FieldCodec<float>::Read(v.ExitTime, *it, ctx, at);
      if (v.ExitTime < 0) ctx.Fail(at, "an exit time cannot be negative");
      // The presence of the key is what counts: an ExitTime of 0, or of 1 like the default, still
      // turns the exit time on.
      v.HasExitTime = true;
    } else if (k == "Duration") {
      FieldCodec<float>::Read(v.Duration, *it, ctx, at);
      if (v.Duration < 0) ctx.Fail(at, "a duration cannot be negative");
    } else {
      ctx.Fail(at, "unknown transition key '" + k + "' (From, To, Conditions, ExitTime, Duration)");
    }
  }
  if (v.From.empty()) ctx.Fail(p, "a transition needs \"From\" (a state or \"*\")");
  if (v.To.empty()) ctx.Fail(p, "a transition needs \"To\"");
  if (v.Conditions.empty() && !v.HasExitTime) ctx.Fail(p, "a transition needs \"Conditions\" or an \"ExitTime\"");
}

Json FieldCodec<AnimatorTransition>::Write(const AnimatorTransition& v) {
  Json out = {{"From", v.From}, {"To", v.To}, {"Duration", v.Duration}};
  if (!v.Conditions.empty()) out["Conditions"] = FieldCodec<std::vector<AnimatorCondition>>::Write(v.Conditions);
  // Written only when on, because Read turns the exit time on for any ExitTime key it meets.
  if (v.HasExitTime) out["ExitTime"] = v.ExitTime;
  return out;
}

void FieldCodec<AnimatorLayers>::Read(AnimatorLayers& v, const Json& j, LoadContext& ctx, const std::string& p) {
  FieldCodec<std::vector<AnimatorLayer>>::Read(v.list, j, ctx, p);
  // Parameters may come later in the file; check once everything is read.
  if (v.owner) {
    AnimatorController* owner = v.owner;
    // Prepare appends "/Layers" to its base itself, so those seven characters are cut off here:
    // "/a/Layers" becomes "/a".
    std::string base = p.size() >= 7 && p.ends_with("/Layers") ? p.substr(0, p.size() - 7) : std::string();
    // The callback holds the controller by raw pointer and the context by reference, so both must
    // still exist when the deferred work runs.
    ctx.Defer([owner, &ctx, base] { owner->Prepare(&ctx, base); });
  }
}

Json FieldCodec<AnimatorLayers>::Write(const AnimatorLayers& v) { return FieldCodec<std::vector<AnimatorLayer>>::Write(v.list); }

// --- controller ---

AnimatorController::AnimatorController() { Layers.owner = this; }

void AnimatorController::Reflect(Fields<AnimatorController>& f) {
  f.Field("Parameters", &AnimatorController::Parameters).Field("Layers", &AnimatorController::Layers);
}

int AnimatorController::FindParameter(std::string_view name) const {
  for (size_t i = 0; i < Parameters.size(); ++i)
    if (Parameters[i].Name == name) return static_cast<int>(i);
  return -1;
}

// The order matters: parameters come first, then each layer's states, then its default and
// transitions, which look those states up. A failure throws, so the first problem ends the run and
// the code after a check can rely on it.
void AnimatorController::Prepare(LoadContext* ctx, const std::string& base) {
  LoadContext own(nullptr, "controller '" + Name() + "'");
  LoadContext& c = ctx ? *ctx : own;
  // Cleared first and set only at the end, so a run that throws leaves the controller unprepared
  // even if an earlier run had succeeded.
  prepared_ = false;

  std::set<std::string, std::less<>> names;
  for (size_t i = 0; i < Parameters.size(); ++i) {
    const AnimatorParameter& param = Parameters[i];
    const std::string at = base + "/Parameters/" + std::to_string(i);
    if (param.Name.empty()) c.Fail(at, "a parameter needs a \"Name\"");
    if (!names.insert(param.Name).second) c.Fail(at + "/Name", "a second parameter named '" + param.Name + "'");
    const Json& d = param.Default;
    // Null suits each kind. Float also takes whole numbers such as 2, Int rejects 2.5, and a
    // trigger can only start unset, so true fails for it.
    bool ok = d.is_null();
    switch (param.Kind) {
      case AnimatorParameterKind::Float: ok = ok || d.is_number(); break;
      case AnimatorParameterKind::Int: ok = ok || d.is_number_integer(); break;
      case AnimatorParameterKind::Bool: ok = ok || d.is_boolean(); break;
      case AnimatorParameterKind::Trigger: ok = ok || d == false; break;
    }
    if (!ok) c.Fail(at + "/Default", "not a default for a " + EnumName(param.Kind) + " parameter");
  }

  if (Layers.list.empty()) c.Fail(base + "/Layers", "a controller needs a layer");
  for (size_t l = 0; l < Layers.list.size(); ++l) {
    AnimatorLayer& layer = Layers.list[l];
    const std::string at = base + "/Layers/" + std::to_string(l);
    if (layer.States.empty()) c.Fail(at + "/States", "a layer needs a state");
    std::set<std::string, std::less<>> states;
    for (size_t s = 0; s < layer.States.size(); ++s) {
      AnimatorState& state = layer.States[s];
      const std::string sat = at + "/States/" + std::to_string(s);
      if (state.Name.empty()) c.Fail(sat, "a state needs a \"Name\"");
      if (state.Name == "*") c.Fail(sat + "/Name", "'*' stands for any state and cannot name one");
      if (!states.insert(state.Name).second) c.Fail(sat + "/Name", "a second state named '" + state.Name + "'");
      // Reset first, so a state whose TimeParameter was emptied since an earlier run does not keep
      // the old index.
      state.timeParameterIndex = -1;
      if (!state.TimeParameter.empty()) {
        int index = FindParameter(state.TimeParameter);
        if (index < 0 || Parameters[index].Kind != AnimatorParameterKind::Float)
          c.Fail(sat + "/TimeParameter", "no float parameter '" + state.TimeParameter + "'");
        state.timeParameterIndex = index;
      }
      for (size_t b = 0; b < state.Behaviours.size(); ++b)
        if (!IsStateMachineBehaviourRegistered(state.Behaviours[b]))
          c.Fail(sat + "/Behaviours/" + std::to_string(b), "no state machine behaviour registered as '" + state.Behaviours[b] + "'");
    }
    layer.defaultState = 0;
    if (!layer.Default.empty()) {
      layer.defaultState = layer.FindState(layer.Default);
      if (layer.defaultState < 0) c.Fail(at + "/Default", "no state '" + layer.Default + "' in this layer");
    }
    for (size_t t = 0; t < layer.Transitions.size(); ++t) {
      AnimatorTransition& tr = layer.Transitions[t];
      const std::string tat = at + "/Transitions/" + std::to_string(t);
      // -1 has two sources here, "*" and a name that FindState did not find, so the next check
      // looks at From again to tell them apart.
      tr.from = tr.From == "*" ? -1 : layer.FindState(tr.From);
      if (tr.From != "*" && tr.from < 0) c.Fail(tat + "/From", "no state '" + tr.From + "' in this layer");
      tr.to = layer.FindState(tr.To);
      if (tr.to < 0) c.Fail(tat + "/To", "no state '" + tr.To + "' in this layer");
      for (size_t k = 0; k < tr.Conditions.size(); ++k) {
        AnimatorCondition& cond = tr.Conditions[k];
        const std::string cat = tat + "/Conditions/" + std::to_string(k);
        cond.parameterIndex = FindParameter(cond.parameter);
        if (cond.parameterIndex < 0) c.Fail(cat, "no parameter '" + cond.parameter + "'");
        // Relies on the check above having thrown: an index of -1 would read outside Parameters.
        const AnimatorParameterKind kind = Parameters[cond.parameterIndex].Kind;
        const bool number = kind == AnimatorParameterKind::Int || kind == AnimatorParameterKind::Float;
        bool fits = false;
        // A plain name suits bools and triggers, '!' only bools, and comparisons only ints and
        // floats. So "!Hit" fails when Hit is a trigger, and "Happy > 0" fails when Happy is a
        // bool.
        switch (cond.op) {
          case AnimatorConditionOp::If: fits = !number; break;
          case AnimatorConditionOp::IfNot: fits = kind == AnimatorParameterKind::Bool; break;
          default: fits = number; break;
        }
        if (!fits) c.Fail(cat, "'" + FieldCodec<AnimatorCondition>::Write(cond).get<std::string>() + "' does not suit the " +
                                   EnumName(kind) + " parameter '" + cond.parameter + "'");
      }
    }
  }
  prepared_ = true;
}

}  // namespace engine
