#pragma once
// One playing sound: a component that owns its voice, keeps its own clock on every fixed step
// and removes itself (or its whole object) when the sound is over. Handles to a track turn
// empty once it has ended, so holders can tell whether the sound still plays.
#include <limits>
#include <string>

#include "engine/audio/AudioBackend.h"
#include "engine/core/Component.h"
#include "engine/core/Signal.h"

namespace engine {
class Node;
}

namespace rr {

// A clip as the backend knows it: its name under Sounds/ and its length in seconds.
struct AudioClip {
  std::string name;
  float length = 0;
};

// The voice behind a track. Reads as not playing while paused, globally paused or gone, which is
// what tells a track that its time stands still or that a one-shot has run out.
class AudioSource : public engine::Component {
  RR_OBJECT(AudioSource, engine::Component)

 public:
  AudioClip clip;
  bool loop = false;
  float pitch = 1;

  void Play();
  void Stop();
  void Pause();
  void UnPause();
  bool IsPlaying() const;
  bool IsPaused() const { return paused_; }
  float Volume() const { return volume_; }
  void SetVolume(float volume);
  engine::VoiceId Voice() const { return Backend() ? voice_ : engine::kNoVoice; }

  void OnDestroy() override { Stop(); }

  // The backend the game plays into; none in runs without sound.
  static engine::AudioBackend* CurrentBackend();
  static bool GlobalPause();

 private:
  // The backend this voice was started on, while it is still the current one.
  engine::AudioBackend* Backend() const;
  engine::AudioBackend* backend_ = nullptr;
  engine::VoiceId voice_ = engine::kNoVoice;
  float volume_ = 1;
  bool paused_ = false;
};

class SoundTrack : public engine::Component {
  RR_OBJECT(SoundTrack, engine::Component)

 public:
  using CompleteSignal = engine::Signal<SoundTrack*, float>;
  using TrackSignal = engine::Signal<SoundTrack*>;
  using DestroySignal = engine::Signal<SoundTrack*, bool, float>;

  // loop_time: 0 plays once, below 0 loops without end, above 0 loops for that much playing time.
  // The track's own object, named `trackName`, under `container`.
  static engine::Ref<SoundTrack> PlaySound(engine::Node* container, const AudioClip& clip, const std::string& trackName,
                                           float volume, float pitch, float loop_time, float delay_time);
  // Its own object "[~SOUND]<clip>", under `container` (a root when there is none).
  static engine::Ref<SoundTrack> PlaySound(engine::Node* container, const AudioClip& clip, float volume, float pitch,
                                           float loop_time, float delay_time);
  // Its own root object "[~SOUND]<clip>" in the current world.
  static engine::Ref<SoundTrack> PlaySound(const AudioClip& clip, float volume, float pitch, float loop_time,
                                           float delay_time);
  // A track and a source added to `target`, which stays when the sound ends.
  static engine::Ref<SoundTrack> PlaySoundOn(engine::Node* target, const AudioClip& clip, float volume, float pitch,
                                             float loop_time, float delay_time);

  static constexpr const char* OBJECT_PREFIX = "[~SOUND]";

  // Ends the track now, not at the end of its sound.
  void DestroyTrack() { End(false); }
  // Moves the track's clock; the backends cannot seek a voice, so what is heard plays on.
  void setTimePosition(float time);

  // Whether the listener with this id (as returned by Add) is among the event's listeners.
  template <class... Args>
  static bool IsHandlerAttached(const engine::Signal<Args...>& event, int handler) {
    auto probe = event;  // removing from a copy leaves the track's listeners alone
    const size_t before = probe.Count();
    probe.Remove(handler);
    return probe.Count() != before;
  }

  AudioSource* AudioSrc() const { return audioSrc.Get(); }
  float volume() const { return audioSrc ? audioSrc->Volume() : 0; }
  void setVolume(float v) {
    if (audioSrc) audioSrc->SetVolume(v);
  }
  float pitch() const { return audioSrc ? audioSrc->pitch : 1; }
  void setPitch(float p) {
    if (audioSrc) audioSrc->pitch = p;
  }
  float time_position() const { return _time_position; }
  float playing_time() const { return _playing_time; }
  float life_time() const { return _life_time; }
  float loop_time() const { return _loop_time; }
  float delay_time() const { return _delay_time; }
  float created_time() const { return startTime - _delay_time; }
  bool was_started() const { return _was_started; }
  float length() const { return _length; }
  bool OwnsSceneObject() const { return ownSceneObject; }

  // Each time the play position passes the clip's end, with the position wrapped into the clip.
  CompleteSignal complete_action;
  // When a delayed track starts.
  TrackSignal start_action;
  // Every update while the track lives.
  TrackSignal processing;
  // Once, when the track ends: whether its sound ran out, and the position within the clip.
  DestroySignal destroy_action;

  void FixedUpdate() override;
  void OnDestroy() override;

 private:
  void Begin(const AudioClip& clip, float volume, float pitch, float loop_time, float delay_time);
  void End(bool atEndOfSound);
  // Wraps the position into the clip and reports the pass.
  void WrapPosition();
  float Now() const;

  bool ownSceneObject = false;
  engine::Ref<AudioSource> audioSrc;
  float _last_time_position = 0;
  float _time_position = 0;
  float _playing_time = 0;
  float _life_time = 0;
  float _loop_time = 0;
  float _delay_time = 0;
  bool _was_started = false;
  float _length = 0;
  float startTime = 0;
  bool destroyed = false;
};

}  // namespace rr
