/*
 * Puts animation clips onto a node tree in two stages. Building a binding resolves each track to a
 * node, component and field; sampling then writes one value per live channel into a pose, which
 * can be overlaid or blended with other poses before it is applied. Events take a separate path: a
 * move of the playhead becomes a series of visits to the events it crossed, each turned into a
 * call by name. A pose holds raw pointers to nodes, components and key data, so it has to be
 * applied within the call that sampled it.
 */
#include "engine/animation/ClipBinding.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Call.h"
#include "engine/core/Log.h"

namespace engine {

Component* FindComponentByTypeName(const Node& node, const std::string& typeName) {
  return node.GetComponentByTypeName(typeName);
}

// --- pose ---

void Pose::Set(const PoseValue& value) {
  // A linear search keeps one value per property. A replaced value stays at its old place in the
  // list, so the order in which Apply runs is that of first setting.
  for (auto& v : values_)
    if (v.SameProperty(value)) {
      v = value;
      return;
    }
  values_.push_back(value);
}

void Pose::Override(const Pose& other) {
  // Properties that only this pose has keep their values.
  for (auto& v : other.values_) Set(v);
}

// Taken property by property, in the order of the other pose; what only this pose has stays
// untouched, whatever w is.
void Pose::BlendTowards(const Pose& other, float w) {
  for (auto& b : other.values_) {
    auto it = std::find_if(values_.begin(), values_.end(), [&](const PoseValue& a) { return a.SameProperty(b); });
    if (it == values_.end()) {
      values_.push_back(b);  // both states play during a blend; only one animates this
    } else if (it->count > 0 && it->count == b.count) {
      // Each number moves on its own, rotation too: 2 towards 6 at w 0.25 gives 3. Values with
      // different counts cannot be paired and fall through to the switch at one half.
      for (int i = 0; i < b.count; ++i) it->numbers[i] += (b.numbers[i] - it->numbers[i]) * w;
    } else if (w >= 0.5f) {
      *it = b;
    }
  }
}

namespace {

// A stepped value is true only as a JSON true; a stepped 1 reads as false. Without a stepped value
// the first number decides, and anything but 0 is true.
bool AsBool(const PoseValue& v) {
  return v.stepped ? v.stepped->is_boolean() && v.stepped->get<bool>() : v.count > 0 && v.numbers[0] != 0;
}

Json NumbersToJson(const PoseValue& v) {
  // One number is written bare, not as an array of one, so that a plain float field can read it.
  if (v.count == 1) return v.numbers[0];
  Json out = Json::array();
  for (int i = 0; i < v.count; ++i) out.push_back(v.numbers[i]);
  return out;
}

}  // namespace

void Pose::Apply() const {
  for (const PoseValue& v : values_) {
    // An earlier value may have run callbacks (activation) that destroyed this target.
    if (!v.node || !v.node->IsAlive()) continue;
    Node& n = *v.node;
    switch (v.target) {
      case PoseTarget::Position: {
        Vec3 p = n.LocalPosition();
        // Only the axes the track has keys for are written: with two numbers the node keeps its
        // own z.
        p.x = v.numbers[0];
        p.y = v.numbers[1];
        if (v.count == 3) p.z = v.numbers[2];
        n.SetLocalPosition(p);
        break;
      }
      case PoseTarget::Rotation: n.SetLocalRotation(v.numbers[0]); break;
      case PoseTarget::Scale: {
        Vec3 s = n.LocalScale();
        s.x = v.numbers[0];
        // A single number scales x and y alike; z changes only when the track gives three.
        s.y = v.count >= 2 ? v.numbers[1] : v.numbers[0];
        if (v.count == 3) s.z = v.numbers[2];
        n.SetLocalScale(s);
        break;
      }
      case PoseTarget::Active: n.SetActive(AsBool(v)); break;
      case PoseTarget::Enabled:
        if (v.component && v.component->IsAlive()) v.component->SetEnabled(AsBool(v));
        break;
      case PoseTarget::Field: {
        if (!v.component || !v.component->IsAlive()) break;
        // The context carries the file and pointer of the keys, so a value the field rejects can
        // be traced to the clip's content.
        LoadContext ctx(nullptr, v.keys ? v.keys->file : std::string("animation"));
        const std::string pointer = v.keys ? v.keys->pointer : std::string();
        v.field->read(*v.component, v.count > 0 ? NumbersToJson(v) : *v.stepped, ctx, pointer);
        // Work the reader put off is run here, before the next value is applied.
        ctx.RunDeferred();
        break;
      }
    }
  }
}

// --- binding ---

ClipBinding::ClipBinding(const AnimationClip& clip, Node& root) : root_(&root) {
  // A track that cannot be resolved is skipped with a warning and the others still bind.
  for (size_t i = 0; i < clip.Tracks.size(); ++i) {
    const PropertyTrack& track = clip.Tracks[i];
    const std::string where = "clip '" + clip.Name() + "' track " + std::to_string(i);
    Node* node = root.Find(track.Path);
    if (!node) {
      LogWarning(where + ": '" + root.Path() + "' has no node '" + track.Path + "'");
      continue;
    }
    Channel ch;
    ch.node = node;
    ch.track = &track;
    if (track.Component.empty()) {
      ch.numeric = track.Property != "active";
      ch.target = track.Property == "position"   ? PoseTarget::Position
                  : track.Property == "rotation" ? PoseTarget::Rotation
                  : track.Property == "scale"    ? PoseTarget::Scale
                                                 : PoseTarget::Active;
      channels_.push_back(std::move(ch));
      continue;
    }
    Component* c = FindComponentByTypeName(*node, track.Component);
    if (!c) {
      LogWarning(where + ": '" + node->Path() + "' has no " + track.Component);
      continue;
    }
    ch.component = c;
    // Tested before the field lookup, so this name means the component's own switch. The channel
    // stays non-numeric and is sampled in steps.
    if (track.Property == "enabled") {
      ch.target = PoseTarget::Enabled;
      channels_.push_back(std::move(ch));
      continue;
    }
    ch.field = c->Type().FindField(track.Property);
    if (!ch.field) {
      LogWarning(where + ": " + track.Component + " has no field '" + track.Property + "'");
      continue;
    }
    // Only fields that hold floats (a number or an array of them) blend; ints, bools, texts
    // and the rest step from key to key.
    const Json current = ch.field->write(*c);
    // The value the field holds at binding time decides. An empty array says nothing about its
    // elements, so it counts as not blendable.
    const bool floats = current.is_number_float() ||
                        (current.is_array() && !current.empty() &&
                         std::all_of(current.begin(), current.end(), [](const Json& e) { return e.is_number_float(); }));
    ch.numeric = floats && track.Keys.count > 0;
    ch.target = PoseTarget::Field;
    channels_.push_back(std::move(ch));
  }
}

void ClipBinding::Sample(float localTime, Pose& out) const {
  for (const Channel& ch : channels_) {
    // Nodes and components can die after binding, so both are tested at each sampling; a dead one
    // just leaves its property out of the pose.
    Node* node = ch.node.Get();
    if (!node) continue;
    if (ch.target == PoseTarget::Enabled || ch.target == PoseTarget::Field)
      if (!ch.component) continue;
    PoseValue v;
    v.node = node;
    v.component = ch.component.Get();
    v.field = ch.field;
    v.target = ch.target;
    v.keys = &ch.track->Keys;
    if (ch.numeric) {
      v.count = ch.track->Keys.count;
      ch.track->Keys.SampleNumbers(localTime, ch.track->Interpolation, v.numbers.data());
    } else {
      // Keeps the address of the key's value, not a copy, so the keys must stay in place until the
      // pose is applied.
      v.stepped = &ch.track->Keys.SampleStepped(localTime);
    }
    out.Set(v);
  }
}

ClipBinding& ClipBindings::For(const AnimationClip& clip, Node& root) {
  // Looking up a new pair leaves an empty slot, which is then filled. The binding is held by
  // pointer, so the returned reference survives growth of the map, but not a rebuild of the same
  // slot or Clear.
  auto& slot = map_[{&clip, &root}];
  // A node that died and whose address came back is a different node.
  if (!slot || !slot->Valid()) slot = std::make_unique<ClipBinding>(clip, root);
  return *slot;
}

// --- events ---

bool ForEachCrossedEvent(const AnimationClip& clip, double from, double to, bool includeFrom,
                         const std::function<bool(const AnimationEvent&, double at)>& visit) {
  // A playhead that stands still crosses nothing, unless its starting point still counts.
  if (clip.Events.empty() || (from == to && !includeFrom)) return true;
  const bool forward = to >= from;
  const double eps = kPlayheadEpsilon;
  // The crossed span, shifted by the tolerance so that successive spans meet without overlap.
  const double lo = forward ? from + (includeFrom ? -eps : eps) : to - eps;
  const double hi = forward ? to + eps : from + (includeFrom ? eps : -eps);
  // The end at `from` is open unless includeFrom is set, the end at `to` is closed. Going from 0.1
  // to 0.2 takes times above 0.10001 up to 0.20001, and the next span opens just above 0.20001.
  auto inSpan = [&](double t) {
    if (forward) return (includeFrom ? t >= lo : t > lo) && t <= hi;
    return t >= lo && (includeFrom ? t <= hi : t < hi);
  };
  // Visits one repetition of the clip, shifted by offset. Going backwards walks the list from its
  // end, so visits follow the playhead as long as the list is in time order.
  auto visitLoop = [&](double offset) {
    if (forward) {
      for (auto& e : clip.Events)
        if (inSpan(offset + e.Time) && !visit(e, offset + e.Time)) return false;
    } else {
      for (auto it = clip.Events.rbegin(); it != clip.Events.rend(); ++it)
        if (inSpan(offset + it->Time) && !visit(*it, offset + it->Time)) return false;
    }
    return true;
  };
  if (!clip.Loop || clip.Length <= 0) return visitLoop(0);

  const double len = clip.Length;
  // The repetitions touched by the span: with a length of 2, moving from 3.5 to 4.5 gives loops 1
  // and 2, so an event at 0.25 is visited at 4.25.
  long long k0 = static_cast<long long>(std::floor(lo / len));
  const long long k1 = static_cast<long long>(std::floor(hi / len));
  // A playhead that never went below zero has not crossed the end of a loop before the first.
  if (std::min(from, to) >= 0) k0 = std::max(k0, 0LL);
  // Returns true, so the caller carries on as if all had been visited.
  if (k1 - k0 > 1000) return true;  // a huge jump: nobody wants a thousand loops of events at once
  if (forward) {
    for (long long k = k0; k <= k1; ++k)
      if (!visitLoop(static_cast<double>(k) * len)) return false;
  } else {
    for (long long k = k1; k >= k0; --k)
      if (!visitLoop(static_cast<double>(k) * len)) return false;
  }
  return true;
}

void InvokeClipEvent(const AnimationClip& clip, const AnimationEvent& event, Node& root) {
  // The path is looked up at each call, so an event reaches whichever node is there now; if none
  // is, it is dropped with a warning.
  Node* target = root.Find(event.Path);
  if (!target) LogWarning("clip '" + clip.Name() + "': '" + root.Path() + "' has no node '" + event.Path + "'");
  else InvokeMethod(target, event.Component, event.Method, event.Argument, &clip);
}

bool FireClipEvents(const AnimationClip& clip, Node& root, double from, double to, bool includeFrom,
                    const std::function<bool()>& keepGoing) {
  // keepGoing is asked after each call, since the operation may have changed or destroyed the
  // player; on false the remaining events are not touched.
  return ForEachCrossedEvent(clip, from, to, includeFrom, [&](const AnimationEvent& e, double) {
    InvokeClipEvent(clip, e, root);
    return keepGoing();
  });
}

}  // namespace engine
