/*
 * Records what animations do to a puppet and which states a behaviour passes through, in static
 * journals that tests read back. The journals are shared by all instances and outlive any one
 * world, so a test that compares whole journals needs ClearJournals first.
 */
#include "animation/AnimTestComponents.h"

#include "engine/animation/AnimationTypes.h"
#include "engine/animation/Animator.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/World.h"

namespace anim_test {

void AnimPuppet::Reflect(engine::Fields<AnimPuppet>& f) {
  f.Field("Glow", &AnimPuppet::Glow)
      .Field("Offset", &AnimPuppet::Offset)
      .Field("Tint", &AnimPuppet::Tint)
      .Field("Lit", &AnimPuppet::Lit)
      .Field("Frame", &AnimPuppet::Frame)
      .Field("Caption", &AnimPuppet::Caption)
      .Method("Hit", &AnimPuppet::Hit)
      .Method("Say", &AnimPuppet::Say)
      .Method("SetJoystickDegrees", &AnimPuppet::SetJoystickDegrees)
      .Method("Backswing", &AnimPuppet::Backswing)
      .Method("PointerUp", &AnimPuppet::PointerUp)
      .Method("WaitPosition", &AnimPuppet::WaitPosition);
}

// A function-local static is built on first use, so no start-up order matters.
std::vector<Call>& AnimPuppet::Journal() {
  static std::vector<Call> journal;
  return journal;
}

// Copies the texts alone, for tests that care about the order of calls and not their times.
std::vector<std::string> AnimPuppet::Calls() {
  std::vector<std::string> out;
  for (auto& c : Journal()) out.push_back(c.what);
  return out;
}

void AnimPuppet::SetJoystickDegrees(float degrees) {
  engine::Json j = degrees;
  Note("SetJoystickDegrees(" + j.dump() + ")");
}

void AnimPuppet::Note(const std::string& what) {
  engine::World* w = GetWorld();
  // A puppet outside a world is noted at time 0.
  Journal().push_back({GetNode()->Name() + "." + what, w ? w->Now() : 0.0});
  // The entry is already in the journal when the hook runs, so the hook can look it up there.
  if (onCall) onCall(what);
}

std::vector<std::string>& Recorder::Journal() {
  static std::vector<std::string> journal;
  return journal;
}

std::vector<const Recorder*>& Recorder::Instances() {
  static std::vector<const Recorder*> instances;
  return instances;
}

void Recorder::OnStateEnter(engine::Animator& a, const engine::AnimatorStateInfo& s, int) {
  // Counted before the note, so the first entry reads "Puck enter Idle #1" and the exit that
  // follows carries the same #1.
  ++entries_;
  Note(a, "enter", s);
}

void Recorder::OnStateExit(engine::Animator& a, const engine::AnimatorStateInfo& s, int) { Note(a, "exit", s); }

void Recorder::Note(engine::Animator& a, const char* what, const engine::AnimatorStateInfo& s) {
  Journal().push_back(a.GetNode()->Name() + " " + what + " " + s.name + " #" + std::to_string(entries_));
  // Pushed together with the line, so both lists have equal length and index i in one belongs to
  // index i in the other. That lets a test tell whether two lines came from the same behaviour
  // instance.
  Instances().push_back(this);
}

void RegisterAnimTestTypes() {
  engine::RegisterAnimationTypes();
  engine::RegisterType<AnimPuppet>();
  engine::RegisterStateMachineBehaviour<Recorder>("Recorder");
}

// Empties the lists but leaves each Recorder's own entry count running.
void ClearJournals() {
  AnimPuppet::Journal().clear();
  Recorder::Journal().clear();
  Recorder::Instances().clear();
}

}  // namespace anim_test
