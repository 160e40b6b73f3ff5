/*
 * Drives a sound from start to removal by pairing a SoundTrack, which keeps time and raises
 * events, with an AudioSource, which holds the backend voice. The static PlaySound overloads end
 * in PlaySoundOn, which adds the track and calls Begin; FixedUpdate then advances the clock,
 * starts delayed sounds and calls End when the time is used up. End and OnDestroy share the
 * destroyed flag, so destroy_action goes out once whichever comes first. Listeners may end the
 * track from inside an event, so the flag is checked again after events that more work follows.
 */
#include "audio/SoundTrack.h"

#include <cmath>

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "core/AppServices.h"

namespace rr {

namespace {
// Fixed steps are summed in floats and fall a hair short of round times (1.2 s after 60 steps
// reads 1.1999999); a tenth of a millisecond is far below one step and never heard.
constexpr float kTimeTolerance = 1e-4f;
}  // namespace

// --- AudioSource ---

engine::AudioBackend* AudioSource::CurrentBackend() { return AppServices::Get().audio; }

bool AudioSource::GlobalPause() {
  engine::AudioBackend* backend = CurrentBackend();
  return backend && backend->Paused();
}

engine::AudioBackend* AudioSource::Backend() const {
  // A voice started on a backend that has since been swapped out is gone with it.
  engine::AudioBackend* current = CurrentBackend();
  // The stored pointer is only compared, not called, until it matches the current backend; on a
  // mismatch the callers get null and skip their voice calls.
  return backend_ && backend_ == current ? backend_ : nullptr;
}

void AudioSource::Play() {
  // Releases the earlier voice first, so a source holds at most one; otherwise its id would be
  // overwritten while it still sounds.
  Stop();
  engine::AudioBackend* backend = CurrentBackend();
  if (!backend) return;
  backend_ = backend;
  voice_ = backend->Play(clip.name, {volume_, loop});
  paused_ = false;
}

void AudioSource::Stop() {
  if (engine::AudioBackend* backend = Backend(); backend && voice_ != engine::kNoVoice) backend->Stop(voice_);
  voice_ = engine::kNoVoice;
  backend_ = nullptr;
  paused_ = false;
}

void AudioSource::Pause() {
  paused_ = true;
  if (engine::AudioBackend* backend = Backend()) backend->Pause(voice_);
}

void AudioSource::UnPause() {
  paused_ = false;
  if (engine::AudioBackend* backend = Backend()) backend->Resume(voice_);
}

bool AudioSource::IsPlaying() const {
  engine::AudioBackend* backend = Backend();
  return backend && voice_ != engine::kNoVoice && !paused_ && !backend->Paused() && backend->IsPlaying(voice_);
}

void AudioSource::SetVolume(float volume) {
  // Kept even without a voice: Begin sets the volume before Play, which hands it to the backend
  // with the new voice.
  volume_ = volume;
  if (engine::AudioBackend* backend = Backend()) backend->SetVolume(voice_, volume);
}

// --- SoundTrack ---

engine::Ref<SoundTrack> SoundTrack::PlaySound(engine::Node* container, const AudioClip& clip,
                                              const std::string& trackName, float volume, float pitch,
                                              float loop_time, float delay_time) {
  engine::Ref<SoundTrack> track = PlaySound(container, clip, volume, pitch, loop_time, delay_time);
  if (track) track->GetNode()->SetName(trackName);
  return track;
}

engine::Ref<SoundTrack> SoundTrack::PlaySound(engine::Node* container, const AudioClip& clip, float volume,
                                              float pitch, float loop_time, float delay_time) {
  engine::World* world = container ? container->GetWorld() : engine::World::Current();
  if (!world) return nullptr;
  engine::Node* node = world->CreateNode(OBJECT_PREFIX + clip.name, container);
  engine::Ref<SoundTrack> track = PlaySoundOn(node, clip, volume, pitch, loop_time, delay_time);
  // Tells End to destroy the whole node made above; tracks from PlaySoundOn leave it false, and
  // their target node stays.
  if (track) track->ownSceneObject = true;
  return track;
}

engine::Ref<SoundTrack> SoundTrack::PlaySound(const AudioClip& clip, float volume, float pitch, float loop_time,
                                              float delay_time) {
  return PlaySound(nullptr, clip, volume, pitch, loop_time, delay_time);
}

engine::Ref<SoundTrack> SoundTrack::PlaySoundOn(engine::Node* target, const AudioClip& clip, float volume,
                                                float pitch, float loop_time, float delay_time) {
  if (!target) return nullptr;
  auto* track = target->AddComponent<SoundTrack>();
  track->Begin(clip, volume, pitch, loop_time, delay_time);
  return track;
}

float SoundTrack::Now() const {
  engine::World* world = GetWorld();
  if (!world) world = engine::World::Current();
  return world ? static_cast<float>(world->Now()) : 0.f;
}

void SoundTrack::Begin(const AudioClip& clip, float volume, float pitch, float loop_time, float delay_time) {
  AudioSource* source = GetNode()->AddComponent<AudioSource>();
  audioSrc = source;
  source->clip = clip;
  source->SetVolume(volume);
  source->pitch = pitch;

  _delay_time = delay_time;
  _length = clip.length;
  // Turns loop_time into a limit on playing time: 0 gives one clip length, -1 gives infinity,
  // which FixedUpdate never reaches, and 10 repeats the clip until 10 seconds have played.
  if (loop_time != 0) {
    source->loop = true;
    _loop_time = loop_time < 0 ? std::numeric_limits<float>::infinity() : loop_time;
  } else {
    source->loop = false;
    _loop_time = _length;
  }
  startTime = _last_time_position = Now();
  _time_position = _playing_time = 0;
  if (delay_time <= 0) {
    source->Play();
    _was_started = true;
  } else {
    // The voice waits for FixedUpdate: created at 10 with a delay of 0.5, it starts on the first
    // step at about 10.5. created_time() subtracts the delay again.
    startTime += delay_time;
  }
}

// Does nothing for a clip without length, where fmod would give NaN. A jump over several lengths
// is reported once: 2.6 in a 1.2 second clip becomes 0.2 with one complete_action.
void SoundTrack::WrapPosition() {
  if (_length <= 0 || _time_position < _length) return;
  _time_position = std::fmod(_time_position, _length);
  complete_action.Invoke(this, _time_position);
}

void SoundTrack::FixedUpdate() {
  if (destroyed) return;
  AudioSource* source = audioSrc.Get();
  const float now = Now();
  // Clock time is scaled by pitch, so at pitch 2 a step of 0.02 seconds moves the track by 0.04.
  const float dt = (now - _last_time_position) * (source ? source->pitch : 1.f);

  if (_was_started) {
    if (source && source->IsPlaying()) {
      _time_position += dt;
      _playing_time += dt;
      WrapPosition();
      if (destroyed) return;
    } else if ((!source || !source->loop) && !AudioSource::GlobalPause()) {
      // A voice that is not looping and no longer plays counts as run out, unless the backend is
      // paused as a whole. A looping track just stands still.
      End(true);
      return;
    }
  }

  _life_time += dt;
  // Moves on even while the voice is silent, so time spent paused is not added in one jump when it
  // plays again.
  _last_time_position = now;
  if (_playing_time >= _loop_time - kTimeTolerance) {
    End(true);
    return;
  }

  if (!_was_started && now >= startTime - kTimeTolerance) {
    // The clock counts from the next step on, because the voice was not yet playing when this
    // step's time was added above.
    if (source) source->Play();
    _was_started = true;
    start_action.Invoke(this);
    if (destroyed) return;
  }

  processing.Invoke(this);
}

void SoundTrack::setTimePosition(float time) {
  const float delta = time - _time_position;
  _time_position += delta;
  // Shifts playing time by the same amount, so a jump forward also uses up the loop limit; the
  // next FixedUpdate ends the track if it is passed.
  _playing_time += delta;
  WrapPosition();
}

void SoundTrack::End(bool atEndOfSound) {
  if (destroyed) return;
  // Set before the event, so a listener that calls DestroyTrack returns at once instead of raising
  // destroy_action again.
  destroyed = true;
  destroy_action.Invoke(this, atEndOfSound, _length > 0 ? std::fmod(_time_position, _length) : _time_position);
  AudioSource* source = audioSrc.Get();
  if (source) source->Stop();
  engine::World* world = GetWorld();
  if (!world || !IsAlive()) return;  // a listener may have removed the track already
  if (ownSceneObject) {
    world->Destroy(GetNode());
  } else {
    world->Destroy(source);
    world->Destroy(this);
  }
}

// Does nothing after End, which has already reported and stopped the sound.
void SoundTrack::OnDestroy() {
  // Removed from outside (its object went, or the track alone): the sound did not run out.
  if (destroyed) return;
  destroyed = true;
  destroy_action.Invoke(this, false, _length > 0 ? std::fmod(_time_position, _length) : _time_position);
  if (AudioSource* source = audioSrc.Get()) source->Stop();
}

}  // namespace rr
