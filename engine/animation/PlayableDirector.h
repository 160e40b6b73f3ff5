#pragma once
// Plays a timeline against nodes bound to its tracks by name.
//
// Time moves in fixed steps by default: a demo's signals then reach the puck at the same
// physics step whatever the frame rate, so a recorded try replays the same way. Set
// "UpdateMode": "Frame" for sequences that only show things (dialogs), which then move every
// frame. Either way game time drives it: time scale 0 holds it.
//
// Per step: time moves (wrapping or stopping at the end), activation and animation tracks take
// the new time, then the signals and clip events crossed fire in time order across all tracks.
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/animation/ClipBinding.h"
#include "engine/animation/TimelineAsset.h"
#include "engine/core/Component.h"

namespace engine {

// None: stops at the end and rewinds. Hold: stays on the last moment, still playing.
// Loop: starts over, signals fire again on every pass.
RR_ENUM(DirectorWrapMode, None = 0, Hold = 1, Loop = 2)
RR_ENUM(DirectorUpdateMode, FixedStep = 0, Frame = 1)

struct TimelineBinding {
  std::string Track;
  Ref<Node> Target;

  static void Reflect(FieldList<TimelineBinding, TimelineBinding>& f);
};

class PlayableDirector : public Component {
  RR_OBJECT(PlayableDirector, Component)

 public:
  PlayableDirector();
  ~PlayableDirector() override;
  static void Reflect(Fields<PlayableDirector>& f);

  Ref<TimelineAsset> Timeline;
  bool PlayOnAwake = true;
  DirectorWrapMode WrapMode = DirectorWrapMode::None;
  DirectorUpdateMode UpdateMode = DirectorUpdateMode::FixedStep;
  std::vector<TimelineBinding> Bindings;

  // Runs when the end is reached: with None after the director stopped, with Hold once.
  // Not on Stop().
  std::function<void(PlayableDirector&)> onFinished;

  // From the start; markers at time 0 fire on the first step.
  void Play();
  void Play(TimelineAsset* timeline);
  // Stops and rewinds; nothing is undone.
  void Stop();
  // Called by a signal's operation, the signals of later moments in the same step wait too.
  void Pause();
  void Resume();
  bool IsPlaying() const { return playing_ && !paused_; }
  bool IsPaused() const { return playing_ && paused_; }
  double Time() const { return time_; }
  // Jumps without firing what lies between; markers at the new time fire on the next step.
  void SetTime(double seconds);
  double Duration() const;

  // Bindings by track name; a binding for a name the timeline lacks is kept for a later one.
  void SetBinding(const std::string& track, Node* target);
  Node* GetBinding(const std::string& track) const;
  std::vector<std::string> OutputTrackNames() const;

  void Awake() override;
  void FixedUpdate() override;
  void Update() override;

 private:
  struct TrackRun {
    int clip = -1;      // animation tracks: the clip that played last step
    double local = 0;   // its local time then
  };
  // A signal or a clip event crossed in this step; all fire together in time order.
  struct Pending {
    int pass;     // loops within one step
    double time;  // timeline time
    int track;
    int marker = -1;                      // signal tracks
    const AnimationClip* clip = nullptr;  // animation tracks
    const AnimationEvent* event = nullptr;
  };

  void Step(double seconds);
  void Restart();
  void RewindTo(const TimelineAsset& tl, double time);
  void CollectSignals(const TimelineAsset& tl, double from, double to, bool includeFrom, int pass,
                      std::vector<Pending>& out);
  bool EvaluateTracks(const TimelineAsset& tl, bool restarted, int pass, std::vector<Pending>& events);
  Node* BoundNode(const TimelineAsset& tl, const TimelineTrack& track);

  bool playing_ = false;
  bool paused_ = false;
  bool fresh_ = true;         // markers at time_ itself still fire
  bool endReported_ = false;  // Hold has told about its end
  double time_ = 0;
  uint64_t serial_ = 0;       // bumped by Play, Stop, SetTime: a signal may call them
  std::vector<TrackRun> runs_;
  std::set<std::string> warned_;
  ClipBindings bindings_;
};

}  // namespace engine
