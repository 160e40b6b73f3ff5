#pragma once
// Binding a timeline's tracks to objects by track name.
#include <map>
#include <string>

#include "engine/animation/PlayableDirector.h"
#include "engine/core/Component.h"

namespace rr {

class TimelineExtension {
 public:
  // Each output track whose name is a key of `trackList` is bound to that component's node (or
  // to nothing for an empty entry); other tracks keep their bindings.
  static void BindTimelineTracks(engine::PlayableDirector* timeline,
                                 const std::map<std::string, engine::Component*>& trackList);
};

}  // namespace rr
