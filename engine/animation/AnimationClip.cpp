/*
 * Loads animation clips from JSON, checks them, writes them back and samples their keys over time.
 * The Reflect methods name the fields, while the Read functions add the rules a field list can't
 * express: keys in time order, fixed value shapes for node properties, events sorted by time. A
 * key holds its raw JSON value and, where possible, the same value as numbers. SampleNumbers
 * blends the numeric form, SampleStepped hands back the raw one, and both expect a time that
 * LocalTime has already mapped into the clip.
 */
#include "engine/animation/AnimationClip.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Times of clips, keys and events, in seconds.
constexpr Limits kTime{0, 1e7};

namespace {

// Leaves count at 0 for a value with no numeric form, such as a boolean, an empty array, five
// numbers or a string that isn't a colour. That is not an error here: Read then treats the whole
// track as non-numeric.
void ReadNumbers(AnimationKey& key, LoadContext& ctx, const std::string& p) {
  const Json& v = key.value;
  key.count = 0;
  if (v.is_number()) {
    key.numbers[0] = detail::Float(v, ctx, p);
    key.count = 1;
  } else if (v.is_array() && !v.empty() && v.size() <= 4 &&
             std::all_of(v.begin(), v.end(), [](const Json& e) { return e.is_number(); })) {
    for (size_t i = 0; i < v.size(); ++i) key.numbers[i] = detail::Float(v[i], ctx, p + "/" + std::to_string(i));
    key.count = static_cast<int>(v.size());
  } else if (v.is_string()) {
    // A colour always fills four numbers, so it can share a track with [r, g, b, a] keys but not
    // with [r, g, b] ones.
    Color c;
    if (ParseHtmlColor(v.get<std::string>(), c)) {
      key.numbers = {c.r, c.g, c.b, c.a};
      key.count = 4;
    }
  }
}

bool AllBooleans(const AnimationKeys& k) {
  return std::all_of(k.keys.begin(), k.keys.end(), [](const AnimationKey& key) { return key.value.is_boolean(); });
}

}  // namespace

void FieldCodec<AnimationKeys>::Read(AnimationKeys& v, const Json& j, LoadContext& ctx, const std::string& p) {
  // An empty array is refused too, because front() below and both sampling methods need at least
  // one key.
  if (!j.is_array() || j.empty()) detail::Expect(ctx, p, "keys [[time, value], ...]");
  v.keys.clear();
  v.file = ctx.File();
  v.pointer = p;
  bool numeric = true;
  for (size_t i = 0; i < j.size(); ++i) {
    const std::string at = p + "/" + std::to_string(i);
    const Json& k = j[i];
    if (!k.is_array() || k.size() != 2 || !k[0].is_number()) detail::Expect(ctx, at, "a key [time, value]");
    AnimationKey key;
    key.time = detail::Float(k[0], ctx, at + "/0");
    detail::CheckLimits(key.time, kTime, ctx, at + "/0", "time");
    key.value = k[1];
    // Equal times are allowed and make a jump: with [1, 0] and [1, 5], time 1 gives 5, while times
    // just before 1 still head for 0.
    if (!v.keys.empty() && key.time < v.keys.back().time) ctx.Fail(at, "keys must be in time order");
    ReadNumbers(key, ctx, at + "/1");
    // One key without numbers makes the whole track non-numeric, so sizes are compared only once
    // all keys have been seen.
    numeric = numeric && key.count > 0;
    v.keys.push_back(std::move(key));
  }
  v.count = numeric ? v.keys.front().count : 0;
  if (numeric)
    for (size_t i = 1; i < v.keys.size(); ++i)
      if (v.keys[i].count != v.count)
        ctx.Fail(p + "/" + std::to_string(i), "every key of a track needs the same number of values");
}

// Writes the raw value rather than the numbers, so a colour goes out as the string it was read
// from.
Json FieldCodec<AnimationKeys>::Write(const AnimationKeys& v) {
  Json out = Json::array();
  for (auto& k : v.keys) out.push_back(Json::array({k.time, k.value}));
  return out;
}

// Needs at least one key and room for count floats in `out`. With keys 10 at 1 s and 20 at 3 s,
// time 1.5 gives f = 0.25 and so 12.5. Before the first key and after the last, a and b are the
// same key and its value is held; Constant keeps f at 0.
void AnimationKeys::SampleNumbers(float time, KeyInterpolation interpolation, float* out) const {
  // The first key after `time`; the one before it is in force.
  auto next = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const AnimationKey& k) { return t < k.time; });
  const AnimationKey* a = next == keys.begin() ? &keys.front() : &*(next - 1);
  const AnimationKey* b = next == keys.end() ? a : &*next;
  float f = 0;
  if (interpolation == KeyInterpolation::Linear && b != a && b->time > a->time)
    f = std::clamp((time - a->time) / (b->time - a->time), 0.f, 1.f);
  if (next == keys.begin()) f = 0;
  for (int i = 0; i < count; ++i) out[i] = a->numbers[i] + (b->numbers[i] - a->numbers[i]) * f;
}

// Returns a reference into keys, so it lasts only as long as they stay unchanged. A time before
// the first key gives the first key's value.
const Json& AnimationKeys::SampleStepped(float time) const {
  auto next = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const AnimationKey& k) { return t < k.time; });
  return next == keys.begin() ? keys.front().value : (next - 1)->value;
}

void PropertyTrack::Reflect(FieldList<PropertyTrack, PropertyTrack>& f) {
  f.Field("Path", &PropertyTrack::Path)
      .Field("Component", &PropertyTrack::Component)
      .Field("Property", &PropertyTrack::Property)
      .Field("Interpolation", &PropertyTrack::Interpolation)
      .Field("Keys", &PropertyTrack::Keys);
}

void FieldCodec<PropertyTrack>::Read(PropertyTrack& v, const Json& j, LoadContext& ctx, const std::string& p) {
  detail::ReadRecord(v, j, ctx, p);
  if (v.Property.empty()) ctx.Fail(p, "a track needs a \"Property\"");
  if (v.Keys.keys.empty()) ctx.Fail(p, "a track needs \"Keys\"");
  const std::string keys = p + "/Keys";
  // Compares the count shared by all keys. A non-numeric track has count 0, which no list below
  // allows, so this also refuses strings and booleans.
  auto needCount = [&](std::initializer_list<int> allowed, const char* what) {
    if (std::find(allowed.begin(), allowed.end(), v.Keys.count) == allowed.end())
      ctx.Fail(keys, std::string("'") + v.Property + "' keys must be " + what);
  };
  // Only 'enabled' can be checked for a component, since the other names are fields whose types
  // aren't known here.
  if (!v.Component.empty()) {
    if (v.Property == "enabled" && !AllBooleans(v.Keys)) ctx.Fail(keys, "'enabled' keys must be true or false");
    return;
  }
  if (v.Property == "position") needCount({2, 3}, "[x, y] or [x, y, z]");
  else if (v.Property == "rotation") needCount({1}, "degrees");
  else if (v.Property == "scale") needCount({1, 2, 3}, "a number, [x, y] or [x, y, z]");
  else if (v.Property == "active") {
    if (!AllBooleans(v.Keys)) ctx.Fail(keys, "'active' keys must be true or false");
  } else {
    ctx.Fail(p + "/Property", "unknown node property '" + v.Property +
                                  "' (position, rotation, scale, active; name a \"Component\" for its fields)");
  }
}

Json FieldCodec<PropertyTrack>::Write(const PropertyTrack& v) { return detail::WriteRecord(v); }

void AnimationEvent::Reflect(FieldList<AnimationEvent, AnimationEvent>& f) {
  f.Field("Time", &AnimationEvent::Time).Range(kTime)
      .Field("Path", &AnimationEvent::Path)
      .Field("Component", &AnimationEvent::Component)
      .Field("Method", &AnimationEvent::Method)
      .Field("Argument", &AnimationEvent::Argument);
}

void FieldCodec<std::vector<AnimationEvent>>::Read(std::vector<AnimationEvent>& v, const Json& j, LoadContext& ctx,
                                                   const std::string& p) {
  if (!j.is_array()) detail::Expect(ctx, p, "an array");
  // Starts from default events, so nothing from an earlier read survives in `v`.
  v.assign(j.size(), AnimationEvent{});
  for (size_t i = 0; i < j.size(); ++i) {
    const std::string at = p + "/" + std::to_string(i);
    FieldCodec<AnimationEvent>::Read(v[i], j[i], ctx, at);
    if (v[i].Method.empty()) ctx.Fail(at, "an event needs a \"Method\"");
  }
  // Sorting waits until all events are read, so that error paths match positions in the file. The
  // stable sort keeps events with equal times in file order.
  std::stable_sort(v.begin(), v.end(), [](const AnimationEvent& a, const AnimationEvent& b) { return a.Time < b.Time; });
}

Json FieldCodec<std::vector<AnimationEvent>>::Write(const std::vector<AnimationEvent>& v) {
  Json out = Json::array();
  for (auto& e : v) out.push_back(FieldCodec<AnimationEvent>::Write(e));
  return out;
}

void AnimationClip::Reflect(Fields<AnimationClip>& f) {
  f.Field("Length", &AnimationClip::Length).Range(kTime)
      .Field("Loop", &AnimationClip::Loop)
      .Field("Tracks", &AnimationClip::Tracks)
      .Field("Events", &AnimationClip::Events);
}

// With Length 2 and Loop on, 5 s gives 1, exactly 2 s gives 0 and -0.5 s gives 1.5, because fmod
// keeps the sign of its input. A length of zero returns early, as fmod by zero would give NaN.
float AnimationClip::LocalTime(double seconds) const {
  if (Length <= 0) return 0;
  if (!Loop) return static_cast<float>(std::clamp(seconds, 0.0, static_cast<double>(Length)));
  double t = std::fmod(seconds, static_cast<double>(Length));
  if (t < 0) t += Length;
  return static_cast<float>(t);
}

}  // namespace engine
