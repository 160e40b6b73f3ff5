#pragma once
// A recorded movement: keyframed property tracks on nodes below the animated one, and timed
// events that call operations by name.
#include <array>
#include <string>
#include <vector>

#include "engine/core/FieldCodec.h"

namespace engine {

RR_ENUM(KeyInterpolation, Linear = 0, Constant = 1)

struct AnimationKey {
  float time = 0;
  Json value;
  // The value as numbers when it is a number, [numbers] or "#RRGGBB"; count 0 otherwise.
  std::array<float, 4> numbers{};
  int count = 0;
};

// Keys in time order, written [[time, value], ...]. Remembers where it was read so that a value
// the animated field rejects at run time still names the clip file.
struct AnimationKeys {
  std::vector<AnimationKey> keys;
  int count = 0;  // numbers per key when every key is numeric with the same size, else 0
  std::string file, pointer;

  // Linear or stepped sample of a numeric track into out[0..count).
  void SampleNumbers(float time, KeyInterpolation interpolation, float* out) const;
  // The key in force at `time` (the last one at or before it).
  const Json& SampleStepped(float time) const;
};

struct PropertyTrack {
  std::string Path;       // below the animated node; "" is the node itself
  std::string Component;  // empty: a node property
  // Node: "position", "rotation" (z), "scale", "active". Component: "enabled" or a field name.
  std::string Property;
  KeyInterpolation Interpolation = KeyInterpolation::Linear;
  AnimationKeys Keys;

  static void Reflect(FieldList<PropertyTrack, PropertyTrack>& f);
};

struct AnimationEvent {
  float Time = 0;
  std::string Path;       // node below the animated one that runs the operation
  std::string Component;  // empty: the first component that has the operation
  std::string Method;
  Json Argument;

  static void Reflect(FieldList<AnimationEvent, AnimationEvent>& f);
};

class AnimationClip : public Object {
  RR_OBJECT(AnimationClip, Object)

 public:
  static void Reflect(Fields<AnimationClip>& f);

  float Length = 1;  // seconds
  bool Loop = false;
  std::vector<PropertyTrack> Tracks;
  std::vector<AnimationEvent> Events;  // kept in time order

  // Where in the clip a playhead `seconds` after its start stands: wrapped when looping,
  // held at the ends otherwise.
  float LocalTime(double seconds) const;
};

// Keys are [time, value] pairs; the times must not go backwards.
template <>
struct FieldCodec<AnimationKeys> {
  static void Read(AnimationKeys& v, const Json& j, LoadContext& ctx, const std::string& p);
  static Json Write(const AnimationKeys& v);
  static void Copy(const AnimationKeys& s, AnimationKeys& d, const CloneMap&) { d = s; }
};

// A property track is checked as a whole: node properties take fixed value shapes.
template <>
struct FieldCodec<PropertyTrack> {
  static void Read(PropertyTrack& v, const Json& j, LoadContext& ctx, const std::string& p);
  static Json Write(const PropertyTrack& v);
  static void Copy(const PropertyTrack& s, PropertyTrack& d, const CloneMap&) { d = s; }
};

// Events are sorted by time once read, so playback can walk them in order.
template <>
struct FieldCodec<std::vector<AnimationEvent>> {
  static void Read(std::vector<AnimationEvent>& v, const Json& j, LoadContext& ctx, const std::string& p);
  static Json Write(const std::vector<AnimationEvent>& v);
  static void Copy(const std::vector<AnimationEvent>& s, std::vector<AnimationEvent>& d, const CloneMap&) { d = s; }
};

}  // namespace engine
