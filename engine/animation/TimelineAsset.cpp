/*
 * Reads, checks, writes and copies the tracks of a timeline, and works out its length and finds
 * tracks by name. Reading a track list goes element by element through the single-track codec,
 * which fills the fields generically and then checks them against the track's Kind. Writing emits
 * just the keys that belong to the Kind, so its output passes that same check when read back. The
 * length is worked out anew on each call from the tracks as they stand.
 */
#include "engine/animation/TimelineAsset.h"

#include <algorithm>
#include <set>

namespace engine {

constexpr Limits kTime{0, 1e7};
// Negative speeds are accepted here; Length() counts such a clip as taking no time.
constexpr Limits kSpeed{-100, 100};

void SignalMarker::Reflect(FieldList<SignalMarker, SignalMarker>& f) {
  f.Field("Time", &SignalMarker::Time).Range(kTime)
      .Field("Component", &SignalMarker::Component)
      .Field("Method", &SignalMarker::Method)
      .Field("Argument", &SignalMarker::Argument);
}

void TimelineClip::Reflect(FieldList<TimelineClip, TimelineClip>& f) {
  f.Field("Start", &TimelineClip::Start).Range(kTime).Field("Clip", &TimelineClip::Clip).Field("Speed", &TimelineClip::Speed).Range(kSpeed);
}

void TimelineTrack::Reflect(FieldList<TimelineTrack, TimelineTrack>& f) {
  f.Field("Name", &TimelineTrack::Name)
      .Field("Kind", &TimelineTrack::Kind)
      .Field("Markers", &TimelineTrack::Markers)
      .Field("Clips", &TimelineTrack::Clips)
      .Field("Start", &TimelineTrack::Start).Range(kTime)
      .Field("End", &TimelineTrack::End).Range(kTime);
}

void FieldCodec<TimelineTrack>::Read(TimelineTrack& v, const Json& j, LoadContext& ctx, const std::string& p) {
  detail::ReadRecord(v, j, ctx, p);
  if (v.Name.empty()) ctx.Fail(p, "a track needs a \"Name\"");
  // Rows are indexed by the numeric value of TimelineTrackKind, with nullptr as padding, so a new
  // or renumbered kind needs its row here and the loop bound below changed. A Signal track (0)
  // holding "End" is reported because that key sits in row 2.
  static const char* kOwnKeys[][2] = {{"Markers", nullptr}, {"Clips", nullptr}, {"Start", "End"}};
  const int kind = static_cast<int>(v.Kind);
  for (int k = 0; k < 3; ++k)
    for (const char* key : kOwnKeys[k])
      if (key && k != kind && j.contains(key))
        ctx.Fail(p + "/" + key, std::string("a ") + EnumName(v.Kind) + " track has no \"" + key + "\"");
  switch (v.Kind) {
    case TimelineTrackKind::Signal:
      for (size_t i = 0; i < v.Markers.size(); ++i)
        if (v.Markers[i].Method.empty()) ctx.Fail(p + "/Markers/" + std::to_string(i), "a marker needs a \"Method\"");
      // Stable, so markers with equal times keep their file order: times 2, 1, 1 become 1, 1, 2
      // with the two 1s as written.
      std::stable_sort(v.Markers.begin(), v.Markers.end(),
                       [](const SignalMarker& a, const SignalMarker& b) { return a.Time < b.Time; });
      break;
    // Equal starts pass: 0, 2, 2 is accepted, while 0, 2, 1 is reported at index 2.
    case TimelineTrackKind::Animation:
      // Clips keep their place (their references are filled in after the file is read).
      for (size_t i = 1; i < v.Clips.size(); ++i)
        if (v.Clips[i].Start < v.Clips[i - 1].Start)
          ctx.Fail(p + "/Clips/" + std::to_string(i) + "/Start", "clips must be in start order");
      break;
    case TimelineTrackKind::Activation:
      if (v.End < v.Start) ctx.Fail(p + "/End", "the end comes before the start");
      break;
  }
}

Json FieldCodec<TimelineTrack>::Write(const TimelineTrack& v) {
  Json out = {{"Name", v.Name}, {"Kind", EnumName(v.Kind)}};
  // Read rejects another kind's key by its mere presence, even with a default value, hence one
  // branch per kind.
  if (v.Kind == TimelineTrackKind::Signal) out["Markers"] = FieldCodec<std::vector<SignalMarker>>::Write(v.Markers);
  if (v.Kind == TimelineTrackKind::Animation) out["Clips"] = FieldCodec<std::vector<TimelineClip>>::Write(v.Clips);
  if (v.Kind == TimelineTrackKind::Activation) {
    out["Start"] = v.Start;
    out["End"] = v.End;
  }
  return out;
}

void FieldCodec<TimelineTrack>::Copy(const TimelineTrack& s, TimelineTrack& d, const CloneMap& map) {
  // Unlike Write, this takes the fields of every kind, whatever Kind says.
  for (auto& f : RecordFields<TimelineTrack>()) f.copy(s, d, map);
}

void FieldCodec<std::vector<TimelineTrack>>::Read(std::vector<TimelineTrack>& v, const Json& j, LoadContext& ctx,
                                                  const std::string& p) {
  if (!j.is_array()) detail::Expect(ctx, p, "an array");
  v.clear();
  v.resize(j.size());  // sized once: clip references are filled in later, in place
  std::set<std::string> names;
  for (size_t i = 0; i < j.size(); ++i) {
    const std::string at = p + "/" + std::to_string(i);
    FieldCodec<TimelineTrack>::Read(v[i], j[i], ctx, at);
    // The later of two equal names is the one reported.
    if (!names.insert(v[i].Name).second) ctx.Fail(at + "/Name", "a second track named '" + v[i].Name + "'");
  }
}

Json FieldCodec<std::vector<TimelineTrack>>::Write(const std::vector<TimelineTrack>& v) {
  Json out = Json::array();
  for (auto& t : v) out.push_back(FieldCodec<TimelineTrack>::Write(t));
  return out;
}

void FieldCodec<std::vector<TimelineTrack>>::Copy(const std::vector<TimelineTrack>& s, std::vector<TimelineTrack>& d,
                                                  const CloneMap& map) {
  // The source and destination must be different lists, since this empties the destination first.
  d.clear();
  d.resize(s.size());
  for (size_t i = 0; i < s.size(); ++i) FieldCodec<TimelineTrack>::Copy(s[i], d[i], map);
}

void TimelineAsset::Reflect(Fields<TimelineAsset>& f) {
  f.Field("Duration", &TimelineAsset::Duration).Range(kTime).Field("Tracks", &TimelineAsset::Tracks);
}

double TimelineAsset::Length() const {
  // A positive Duration wins even when the tracks run longer.
  if (Duration > 0) return Duration;
  double end = 0;
  for (const TimelineTrack& t : Tracks) {
    for (const SignalMarker& m : t.Markers) end = std::max(end, static_cast<double>(m.Time));
    for (const TimelineClip& c : t.Clips) {
      const AnimationClip* clip = c.Clip.Get();
      // A missing clip or a speed of 0 or less adds nothing beyond the start, which also avoids
      // dividing by zero. Start 2, length 3 and speed 1.5 end at 4.
      double length = clip && c.Speed > 0 ? clip->Length / c.Speed : 0;
      end = std::max(end, c.Start + length);
    }
    if (t.Kind == TimelineTrackKind::Activation) end = std::max(end, static_cast<double>(t.End));
  }
  return end;
}

const TimelineTrack* TimelineAsset::FindTrack(std::string_view name) const {
  // The result points into Tracks, so adding or removing tracks can invalidate it.
  for (const TimelineTrack& t : Tracks)
    if (t.Name == name) return &t;
  return nullptr;
}

}  // namespace engine
