#pragma once
// A scripted sequence: named tracks that a director binds to nodes. Signal tracks call
// operations at given times (a stage's demo drives the puck this way), animation tracks play
// clips on their node, activation tracks show their node for a span of time.
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimationClip.h"

namespace engine {

RR_ENUM(TimelineTrackKind, Signal = 0, Animation = 1, Activation = 2)

struct SignalMarker {
  float Time = 0;
  std::string Component;  // empty: the first component of the bound node that has the operation
  std::string Method;
  Json Argument;

  static void Reflect(FieldList<SignalMarker, SignalMarker>& f);
};

struct TimelineClip {
  float Start = 0;
  Ref<AnimationClip> Clip;
  float Speed = 1;

  static void Reflect(FieldList<TimelineClip, TimelineClip>& f);
};

struct TimelineTrack {
  std::string Name;  // what bindings refer to
  TimelineTrackKind Kind = TimelineTrackKind::Signal;
  std::vector<SignalMarker> Markers;  // signal: kept in time order
  std::vector<TimelineClip> Clips;    // animation: in start order; each plays until the next starts
  float Start = 0, End = 0;           // activation: active for Start <= t < End

  static void Reflect(FieldList<TimelineTrack, TimelineTrack>& f);
};

class TimelineAsset : public Object {
  RR_OBJECT(TimelineAsset, Object)

 public:
  static void Reflect(Fields<TimelineAsset>& f);

  float Duration = 0;  // seconds; 0: up to the last marker, clip end or activation end
  std::vector<TimelineTrack> Tracks;

  double Length() const;
  const TimelineTrack* FindTrack(std::string_view name) const;
};

// A track is checked as a whole: each kind takes only its own keys.
template <>
struct FieldCodec<TimelineTrack> {
  static void Read(TimelineTrack& v, const Json& j, LoadContext& ctx, const std::string& p);
  static Json Write(const TimelineTrack& v);
  static void Copy(const TimelineTrack& s, TimelineTrack& d, const CloneMap& map);
};

// Track names are unique: bindings go by name.
template <>
struct FieldCodec<std::vector<TimelineTrack>> {
  static void Read(std::vector<TimelineTrack>& v, const Json& j, LoadContext& ctx, const std::string& p);
  static Json Write(const std::vector<TimelineTrack>& v);
  static void Copy(const std::vector<TimelineTrack>& s, std::vector<TimelineTrack>& d, const CloneMap& map);
};

}  // namespace engine
