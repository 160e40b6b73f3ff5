/*
 * Turns requests for effects, hits and music into SoundTracks under the manager's node. A request
 * is recorded, its clip looked up through GetClip, and the new track passed to Follow, which keeps
 * the unscaled volume so ApplySoundSettings can rescale it later. Music is recognised by its
 * node's name: Background() looks for that name, and PlayBackgroundClip renames the old node
 * before it creates the next.
 */
#include "audio/Sounds.h"

#include "audio/MusicFade.h"
#include "audio/SoundSettings.h"

#include "core/SharedRandom.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"

namespace rr {

namespace {

bool EndsWith(const std::string& s, const std::string& suffix) {
  // The size test comes first because the unsigned subtraction would wrap when s is shorter than
  // the suffix.
  return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string Numbered(const char* pattern, int n) { return std::string(pattern) + " " + std::to_string(n); }

}  // namespace

void Sounds::Reflect(engine::Fields<Sounds>& f) {
  f.Field("BackgroundCount", &Sounds::BackgroundCount)
      .Field("BackgroundVolume", &Sounds::BackgroundVolume)
      .Field("ChangeBackgroundProbability", &Sounds::ChangeBackgroundProbability)
      .Field("HitCount", &Sounds::HitCount)
      .Field("HittedCount", &Sounds::HittedCount);
}

std::optional<AudioClip> Sounds::GetClip(const std::string& name) {
  engine::AudioBackend* backend = AudioSource::CurrentBackend();
  // Cached lengths came from the earlier backend, so a change, also to none, empties the cache
  // before any lookup.
  if (backend != clipsBackend) {
    clips.clear();
    clipsBackend = backend;
  }
  if (!backend) return std::nullopt;
  if (auto it = clips.find(name); it != clips.end()) return it->second;
  // Misses are not remembered: the backend keeps its own answer, and clips may be added later.
  std::optional<double> length = backend->LoadClip(name);
  if (!length) return std::nullopt;
  return clips[name] = AudioClip{name, static_cast<float>(*length)};
}

engine::Ref<SoundTrack> Sounds::PlaySound(const std::string& sound, bool isLoop, float volume, float delayTime) {
  // Recorded before anything can refuse the sound, so muted requests and unknown names show up in
  // Played too.
  Remember(sound);
  return PlayEffect(sound, isLoop, volume, delayTime);
}

void Sounds::Remember(std::string request) {
  // At 256 entries the oldest 128 go in one erase, leaving 129 after the push; the vector is thus
  // not shifted on each new request.
  if (Played.size() >= kPlayedKept) Played.erase(Played.begin(), Played.begin() + kPlayedKept / 2);
  Played.push_back(std::move(request));
}

engine::Ref<SoundTrack> Sounds::PlayEffect(const std::string& sound, bool isLoop, float volume, float delayTime) {
  if (SoundSettings::Muted()) return nullptr;
  std::optional<AudioClip> clip = GetClip(sound);
  if (!clip || !GetNode()) return nullptr;
  const float gain = SoundSettings::EffectsVolume();
  // The track starts at the scaled volume while Follow gets the plain one: 0.8 at an effects
  // setting of 0.5 plays at 0.4, and returns to 0.8 when the setting goes to 1.
  return Follow(SoundTrack::PlaySound(GetNode(), *clip, volume * gain, 1, isLoop ? -1.f : 0.f, delayTime), volume,
                false);
}

engine::Ref<SoundTrack> Sounds::Follow(engine::Ref<SoundTrack> track, float volume, bool music) {
  // Drops entries whose source is gone whenever a track is added, so the list does not grow with
  // each finished effect.
  std::erase_if(playing, [](const Playing& p) { return !p.source; });
  if (SoundTrack* t = track.Get())
    if (AudioSource* source = t->AudioSrc()) playing.push_back({source, volume, music});
  return track;
}

void Sounds::ApplySoundSettings() {
  const bool muted = SoundSettings::Muted();
  const float music = muted ? 0.f : SoundSettings::MusicVolume();
  const float effects = muted ? 0.f : SoundSettings::EffectsVolume();
  std::erase_if(playing, [](const Playing& p) { return !p.source; });
  for (const Playing& p : playing) p.source->SetVolume(p.volume * (p.music ? music : effects));
}

SoundTrack* Sounds::Background() const {
  engine::Node* node = GetNode() ? GetNode()->FindChild(OBJECT_BACKGROUND) : nullptr;
  return node ? node->GetComponent<SoundTrack>() : nullptr;
}

engine::Ref<SoundTrack> Sounds::PlayBackgroundClip(const std::string& sound) {
  std::optional<AudioClip> clip = GetClip(sound);
  if (!clip || !GetNode()) return nullptr;  // the current music plays on
  if (engine::Node* old = GetNode()->FindChild(OBJECT_BACKGROUND)) {
    // The old music fades out under the new; the settings no longer steer its volume.
    old->SetName(MusicFade::OBJECT_FADING);
    if (AudioSource* source = old->GetComponent<AudioSource>())
      std::erase_if(playing, [source](const Playing& p) { return p.source.Get() == source; });
    old->AddComponent<MusicFade>();
  }
  // Muted music still starts, at volume 0, and is followed like any other, so unmuting can raise
  // it; a muted effect gets no track.
  const float gain = SoundSettings::Muted() ? 0.f : SoundSettings::MusicVolume();
  return Follow(SoundTrack::PlaySound(GetNode(), *clip, OBJECT_BACKGROUND, BackgroundVolume * gain, 1, -1, 0),
                BackgroundVolume, true);
}

// After the intro the change is certain and no random number is drawn for it. Otherwise the draw
// must exceed 1 minus the probability: with 0.25 it has to be above 0.75. The clip is picked
// without regard to the current one, so the same music may start again.
void Sounds::PlayBackground() {
  Remember("[background]");
  SoundTrack* current = Background();
  AudioSource* source = current ? current->AudioSrc() : nullptr;
  const bool afterIntro = source && EndsWith(source->clip.name, "Intro");
  // Menus leave the intro for good; between stages the music changes only now and then.
  if (!afterIntro && !(SharedRandom::Value01() > 1 - ChangeBackgroundProbability)) return;
  if (BackgroundCount < 1) return;
  PlayBackgroundClip(Numbered("Background", SharedRandom::Range(1, BackgroundCount + 1)));
}

void Sounds::PlayIntro() {
  Remember("[intro]");
  SoundTrack* current = Background();
  AudioSource* source = current ? current->AudioSrc() : nullptr;
  // Leaves a running intro alone, so repeated calls do not restart it from the beginning.
  if (source && EndsWith(source->clip.name, "Intro")) return;
  PlayBackgroundClip("Intro");
}

void Sounds::PlayVariant(const char* pattern, int32_t count) {
  if (count < 1) return;
  // Goes through PlayEffect, not PlaySound, so Played gets just the caller's "[hit]" or "[hitted]"
  // and not the numbered clip name as well.
  PlayEffect(Numbered(pattern, SharedRandom::Range(1, count + 1)), false, 1, 0);
}

void Sounds::PlayHit() {
  Remember("[hit]");
  PlayVariant("Hit", HitCount);
}

void Sounds::PlayHitted() {
  Remember("[hitted]");
  PlayVariant("Hitted", HittedCount);
}

// Reaches only the node now named as background; music already fading out has another name and
// plays on. The paused track does not end, because music loops and its clock simply waits.
void Sounds::BackgroundPause() {
  if (SoundTrack* track = Background())
    if (AudioSource* source = track->AudioSrc()) source->Pause();
}

void Sounds::BackgroundUnPause() {
  if (SoundTrack* track = Background())
    if (AudioSource* source = track->AudioSrc()) source->UnPause();
}

}  // namespace rr
