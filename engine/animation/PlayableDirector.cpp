/*
 * Plays a timeline on the nodes bound to its tracks. Each step moves the clock, gathers the
 * signals crossed, applies activation and animation tracks while adding their clip events, and
 * only then calls what was gathered, in time order. Both the applying and the calls can run code
 * that stops, moves or destroys this director, so Restart and SetTime raise serial_, and a step
 * that finds it changed gives up at once. They also empty the per-track state in runs_, which the
 * next step sizes again.
 */
#include "engine/animation/PlayableDirector.h"

#include <algorithm>

#include "engine/core/Call.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"

namespace engine {

void TimelineBinding::Reflect(FieldList<TimelineBinding, TimelineBinding>& f) {
  f.Field("Track", &TimelineBinding::Track).Field("Target", &TimelineBinding::Target);
}

PlayableDirector::PlayableDirector() = default;
PlayableDirector::~PlayableDirector() = default;

void PlayableDirector::Reflect(Fields<PlayableDirector>& f) {
  // Play is overloaded, so the cast is needed to pick the form without arguments.
  f.Field("Timeline", &PlayableDirector::Timeline)
      .Field("PlayOnAwake", &PlayableDirector::PlayOnAwake)
      .Field("WrapMode", &PlayableDirector::WrapMode)
      .Field("UpdateMode", &PlayableDirector::UpdateMode)
      .Field("Bindings", &PlayableDirector::Bindings)
      .Method("Play", static_cast<void (PlayableDirector::*)()>(&PlayableDirector::Play))
      .Method("Stop", &PlayableDirector::Stop)
      .Method("Pause", &PlayableDirector::Pause)
      .Method("Resume", &PlayableDirector::Resume);
}

void PlayableDirector::Awake() {
  // Without a timeline this stays quiet instead of letting Play warn.
  if (PlayOnAwake && Timeline) Play();
}

void PlayableDirector::FixedUpdate() {
  // Only the callback that matches UpdateMode steps, so time is not counted twice.
  if (UpdateMode == DirectorUpdateMode::FixedStep) Step(GetWorld()->Time().deltaTime);
}

void PlayableDirector::Update() {
  if (UpdateMode == DirectorUpdateMode::Frame) Step(GetWorld()->Time().deltaTime);
}

// --- control ---

void PlayableDirector::Restart() {
  time_ = 0;
  // Lets the next step include its starting point, so a marker at 0 fires.
  fresh_ = true;
  endReported_ = false;
  runs_.clear();
  // Tells a step that is still running further up the call stack to stop.
  ++serial_;
}

void PlayableDirector::Play() {
  // Only a warning: the director still counts as playing, and steps do nothing until a timeline is
  // assigned.
  if (!Timeline) LogWarning("Play on a director without a timeline on '" + (GetNode() ? GetNode()->Path() : "?") + "'");
  playing_ = true;
  paused_ = false;
  // Tracks with nothing bound are reported again, once for each Play.
  warned_.clear();
  Restart();
}

void PlayableDirector::Play(TimelineAsset* timeline) {
  Timeline = timeline;
  Play();
}

void PlayableDirector::Stop() {
  playing_ = false;
  paused_ = false;
  // Nothing is put back on the nodes; they keep what the last step applied.
  Restart();
}

void PlayableDirector::Pause() {
  // serial_ is left alone on purpose of the step: a pause from within an operation lets Step
  // finish that moment and rewind to it. A director that is not playing ignores the call.
  if (playing_) paused_ = true;
}

void PlayableDirector::Resume() { paused_ = false; }

void PlayableDirector::SetTime(double seconds) {
  // Without a timeline the duration is 0 and so is the time. Playing and paused stay as they were,
  // and nodes change only on the next step.
  time_ = std::clamp(seconds, 0.0, std::max(0.0, Duration()));
  // Markers exactly at the new time fire on the next step; those jumped over do not.
  fresh_ = true;
  endReported_ = false;
  runs_.clear();
  ++serial_;
}

double PlayableDirector::Duration() const {
  const TimelineAsset* tl = Timeline.Get();
  return tl ? tl->Length() : 0;
}

// --- bindings ---

void PlayableDirector::SetBinding(const std::string& track, Node* target) {
  // The first entry with the name is reused, so a null target unbinds the track but keeps its
  // entry.
  for (auto& b : Bindings)
    if (b.Track == track) {
      b.Target = target;
      return;
    }
  Bindings.push_back({track, target});
}

Node* PlayableDirector::GetBinding(const std::string& track) const {
  for (auto& b : Bindings)
    if (b.Track == track) return b.Target.Get();
  return nullptr;
}

std::vector<std::string> PlayableDirector::OutputTrackNames() const {
  std::vector<std::string> names;
  if (const TimelineAsset* tl = Timeline.Get())
    for (auto& t : tl->Tracks) names.push_back(t.Name);
  return names;
}

Node* PlayableDirector::BoundNode(const TimelineAsset& tl, const TimelineTrack& track) {
  Node* node = GetBinding(track.Name);
  // insert reports true only for a name not yet in the set, which limits the warning to one per
  // track name.
  if (!node && warned_.insert(track.Name).second)
    LogWarning("Timeline '" + tl.Name() + "' on '" + GetNode()->Path() + "': nothing bound to track '" +
               track.Name + "'");
  return node;
}

// --- playback ---

void PlayableDirector::CollectSignals(const TimelineAsset& tl, double from, double to, bool includeFrom, int pass,
                                      std::vector<Pending>& out) {
  // The same tolerance as for clip events: a span ending at 0.2 takes a marker there, and the next
  // one, starting at 0.2 without includeFrom, does not take it again.
  const double lo = from + (includeFrom ? -kPlayheadEpsilon : kPlayheadEpsilon), hi = to + kPlayheadEpsilon;
  for (size_t t = 0; t < tl.Tracks.size(); ++t) {
    const TimelineTrack& track = tl.Tracks[t];
    if (track.Kind != TimelineTrackKind::Signal || track.Markers.empty()) continue;
    bool any = false;
    for (size_t m = 0; m < track.Markers.size(); ++m) {
      const double time = track.Markers[m].Time;
      if ((includeFrom ? time >= lo : time > lo) && time <= hi) {
        out.push_back({pass, time, static_cast<int>(t), static_cast<int>(m)});
        any = true;
      }
    }
    if (any) BoundNode(tl, track);  // reports an unbound track once
  }
}

bool PlayableDirector::EvaluateTracks(const TimelineAsset& tl, bool restarted, int pass, std::vector<Pending>& events) {
  // Remembered so that a change made by a callback below shows up as a difference.
  const uint64_t serial = serial_;
  auto unchanged = [&] { return IsAlive() && serial_ == serial; };
  const double t = time_;
  for (size_t i = 0; i < tl.Tracks.size(); ++i) {
    const TimelineTrack& track = tl.Tracks[i];
    if (track.Kind == TimelineTrackKind::Signal) continue;
    Node* node = BoundNode(tl, track);
    if (!node) continue;
    if (track.Kind == TimelineTrackKind::Activation) {
      // The start belongs to the span and the end does not: from 1 to 2 the node is on at 1 and
      // off at 2.
      const bool on = t >= track.Start && t < track.End;
      if (node->ActiveSelf() != on) node->SetActive(on);
      if (!unchanged()) return false;
      continue;
    }
    // Refers into runs_, which a callback can empty through Restart or SetTime. It must not be
    // used after applying the pose until unchanged() has confirmed that neither happened.
    TrackRun& run = runs_[i];
    // After a wrap the clip counts as newly started, so events at its beginning fire again.
    if (restarted) run = TrackRun{};
    int c = -1;
    // Takes the last clip in list order that has begun. No end is tested, so it stays in charge
    // until a later one begins: with starts 0 and 2, a time of 1.5 gives the first.
    for (size_t k = 0; k < track.Clips.size(); ++k)
      if (track.Clips[k].Start <= t + kPlayheadEpsilon) c = static_cast<int>(k);
    const AnimationClip* clip = c >= 0 ? track.Clips[c].Clip.Get() : nullptr;
    if (!clip) {
      run = TrackRun{};
      continue;
    }
    // Seconds into the clip, unwrapped: start 2 and speed 1.5 at time 4 give 3. The tolerance can
    // pick a clip just before its start, hence the floor at 0.
    const double local = std::max(0.0, (t - track.Clips[c].Start) * track.Clips[c].Speed);
    Pose pose;
    bindings_.For(*clip, *node).Sample(clip->LocalTime(local), pose);
    pose.Apply();
    if (!unchanged()) return false;
    // A clip that has just begun is crossed from its own 0, inclusive, even if it began in the
    // middle of this step.
    const bool started = run.clip != c;
    const double before = started ? 0 : run.local;
    run.clip = c;
    run.local = local;
    const TimelineClip& placed = track.Clips[c];
    ForEachCrossedEvent(*clip, before, local, started, [&](const AnimationEvent& e, double at) {
      // Turns clip time back into timeline time for sorting: start 2, speed 2 and an event at 1
      // give 2.5. A speed of 0 would divide by zero, so 1 stands in.
      const double speed = placed.Speed != 0 ? placed.Speed : 1.0;
      events.push_back({pass, placed.Start + at / speed, static_cast<int>(i), -1, clip, &e});
      return true;
    });
  }
  return true;
}

void PlayableDirector::RewindTo(const TimelineAsset& tl, double time) {
  time_ = time;
  // What happened at this moment has already been called and must not fire again on resuming.
  fresh_ = false;
  // Animation tracks pick up from there, so their events between are not lost.
  for (size_t i = 0; i < tl.Tracks.size() && i < runs_.size(); ++i) {
    const TimelineTrack& track = tl.Tracks[i];
    if (track.Kind != TimelineTrackKind::Animation) continue;
    // Setting both clip and local time keeps the next step from taking the clip as newly started:
    // paused at 1.2 in a step from 1 to 1.5, it gathers events from 1.2 on.
    runs_[i] = TrackRun{};
    for (size_t k = 0; k < track.Clips.size(); ++k)
      if (track.Clips[k].Start <= time + kPlayheadEpsilon)
        runs_[i] = {static_cast<int>(k), std::max(0.0, (time - track.Clips[k].Start) * track.Clips[k].Speed)};
  }
}

void PlayableDirector::Step(double seconds) {
  if (!playing_ || paused_) return;
  TimelineAsset* tl = Timeline.Get();
  if (!tl) return;
  const double length = tl->Length();
  const uint64_t serial = serial_;
  // Covers the list emptied by Restart or SetTime, and a timeline exchanged for one with another
  // number of tracks.
  if (runs_.size() != tl->Tracks.size()) runs_.assign(tl->Tracks.size(), TrackRun{});

  std::vector<Pending> pending;
  double from = time_, to = time_ + seconds;
  bool includeFrom = fresh_;
  fresh_ = false;
  bool reachedEnd = false, wrapped = false;
  int pass = 0;
  if (WrapMode == DirectorWrapMode::Loop && length > 0) {
    // Each turn closes one loop: with length 2, a step from 1.75 to 2.25 gathers 1.75 to 2 as pass
    // 0, then 0 to 0.25 as pass 1. Landing exactly on the end does not wrap yet.
    for (; to > length && pass < 1000; ++pass) {
      CollectSignals(*tl, from, length, includeFrom, pass, pending);
      from = 0;
      to -= length;
      includeFrom = true;
      wrapped = true;
    }
  } else if (to + kPlayheadEpsilon >= length) {
    // A looping timeline of length 0 also comes here and ends like one that does not loop.
    to = length;
    reachedEnd = true;
  }
  CollectSignals(*tl, from, to, includeFrom, pass, pending);
  time_ = to;

  if (!EvaluateTracks(*tl, wrapped, pass, pending)) return;
  // Time starts over with each pass, so the pass is compared first: 1.9 in pass 0 comes before 0.1
  // in pass 1. Equal times keep the order of gathering, signals ahead of clip events.
  std::stable_sort(pending.begin(), pending.end(),
                   [](const Pending& a, const Pending& b) { return a.pass != b.pass ? a.pass < b.pass : a.time < b.time; });
  int pausedPass = -1;
  double pausedAt = 0;
  for (const Pending& p : pending) {
    // Paused by an operation: the rest of that moment still happens, later ones wait.
    if (pausedPass >= 0 && (p.pass != pausedPass || p.time > pausedAt + kPlayheadEpsilon)) break;
    const TimelineTrack& track = tl->Tracks[p.track];
    // Looked up anew for each call, since an earlier operation may have changed the binding.
    Node* node = GetBinding(track.Name);
    if (!node) continue;
    if (p.event) {
      InvokeClipEvent(*p.clip, *p.event, *node);
    } else {
      const SignalMarker& m = track.Markers[p.marker];
      InvokeMethod(node, m.Component, m.Method, m.Argument, tl);
    }
    // The operation may have stopped, restarted or destroyed this director.
    if (!IsAlive() || serial_ != serial) return;
    // Only the first pause sets the moment at which the rest is cut off.
    if (paused_ && pausedPass < 0) {
      pausedPass = p.pass;
      pausedAt = p.time;
    }
  }
  // Leaves before the end is handled, so a pause at the very end puts off finishing until a step
  // after Resume.
  if (pausedPass >= 0) {
    RewindTo(*tl, pausedAt);
    return;
  }

  if (!reachedEnd) return;
  // Holding keeps the director playing at the last moment and applies it each step; endReported_
  // limits the callback to once.
  if (WrapMode == DirectorWrapMode::Hold) {
    if (endReported_) return;
    endReported_ = true;
  } else {
    // Otherwise it stops and goes back to 0, without applying that moment to the nodes.
    playing_ = false;
    Restart();
  }
  // Called last, once the state is settled, so a Play from the callback is not undone here.
  if (onFinished) onFinished(*this);
}

}  // namespace engine
