/*
 * Points each output track named in the caller's map at the matching component's node.
 */
#include "core/TimelineExtension.h"

namespace rr {

void TimelineExtension::BindTimelineTracks(engine::PlayableDirector* timeline,
                                           const std::map<std::string, engine::Component*>& trackList) {
  if (!timeline || !timeline->IsAlive()) return;
  for (const std::string& track : timeline->OutputTrackNames()) {
    auto it = trackList.find(track);
    if (it == trackList.end()) continue;
    engine::Component* c = it->second;
    // A component that is no longer alive counts as an empty entry and clears the track's binding.
    timeline->SetBinding(track, c && c->IsAlive() ? c->GetNode() : nullptr);
  }
}

}  // namespace rr
