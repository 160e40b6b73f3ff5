#pragma once
// Puts a clip onto a node tree: tracks bound once to the nodes, components and fields they name,
// sampled into a pose that is applied in one go, and events called as the playhead crosses them.
// Used by the animator and by the timeline's animation tracks.
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/core/Node.h"

namespace engine {

enum class PoseTarget : uint8_t { Position, Rotation, Scale, Active, Enabled, Field };

// One property's sampled value. Pointers are only held between sampling and applying, inside
// one call; destroyed objects keep their memory until the frame ends.
struct PoseValue {
  Node* node = nullptr;
  Component* component = nullptr;
  const FieldInfo* field = nullptr;
  PoseTarget target = PoseTarget::Field;
  int count = 0;  // numbers used; 0: `stepped` holds the value
  std::array<float, 4> numbers{};
  const Json* stepped = nullptr;
  const AnimationKeys* keys = nullptr;  // where the value came from, for error messages

  bool SameProperty(const PoseValue& o) const {
    return node == o.node && component == o.component && field == o.field && target == o.target;
  }
};

class Pose {
 public:
  void Clear() { values_.clear(); }
  bool Empty() const { return values_.empty(); }
  // Replaces an earlier value of the same property (later layers win).
  void Set(const PoseValue& value);
  void Override(const Pose& other);
  // Moves towards `other` by w (0 keeps this, 1 is other). Numbers blend, stepped values switch
  // at the half-way point, a property only one side animates takes that side's value.
  void BlendTowards(const Pose& other, float w);
  void Apply() const;
  const std::vector<PoseValue>& Values() const { return values_; }

 private:
  std::vector<PoseValue> values_;
};

class ClipBinding {
 public:
  // Missing nodes, components or fields are reported once here and left out.
  ClipBinding(const AnimationClip& clip, Node& root);
  bool Valid() const { return static_cast<bool>(root_); }
  void Sample(float localTime, Pose& out) const;

 private:
  struct Channel {
    Ref<Node> node;
    Ref<Component> component;
    const FieldInfo* field = nullptr;
    PoseTarget target = PoseTarget::Field;
    bool numeric = false;
    const PropertyTrack* track = nullptr;
  };
  Ref<Node> root_;
  std::vector<Channel> channels_;
};

// The bindings of one player, per (clip, node).
class ClipBindings {
 public:
  ClipBinding& For(const AnimationClip& clip, Node& root);
  void Clear() { map_.clear(); }

 private:
  std::map<std::pair<const AnimationClip*, const Node*>, std::unique_ptr<ClipBinding>> map_;
};

// Visits the clip's events the playhead crossed moving from `from` to `to` (seconds since the
// clip started, unwrapped; backwards too), in the order it met them, with the unwrapped time
// of each. `from` itself counts only with includeFrom, so successive spans meet every event
// once. Stops and returns false when `visit` does.
bool ForEachCrossedEvent(const AnimationClip& clip, double from, double to, bool includeFrom,
                         const std::function<bool(const AnimationEvent&, double at)>& visit);
// Calls an event's operation on the node at its path below `root`.
void InvokeClipEvent(const AnimationClip& clip, const AnimationEvent& event, Node& root);
// Calls the crossed events; stops and returns false as soon as `keepGoing` says a callback
// changed the player.
bool FireClipEvents(const AnimationClip& clip, Node& root, double from, double to, bool includeFrom,
                    const std::function<bool()>& keepGoing);

// Finds a component by its type's name or a base type's name.
Component* FindComponentByTypeName(const Node& node, const std::string& typeName);

// Tolerance on event and signal times, so that 0.1 s is reached after five 0.02 s steps.
constexpr double kPlayheadEpsilon = 1e-5;

}  // namespace engine
