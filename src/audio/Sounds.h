#pragma once
// The sound manager: effects by name, the one background music track (kept across scenes with
// the manager's object), and random variants of the shot and hit sounds.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "audio/SoundTrack.h"
#include "core/Singleton.h"

namespace rr {

class Sounds : public Singleton<Sounds> {
  RR_OBJECT(Sounds, Singleton<Sounds>)

 public:
  static void Reflect(engine::Fields<Sounds>& f);

  static constexpr const char* OBJECT_BACKGROUND = "Background";

  // The effect's track, or none when there is no clip of that name (or no sound at all).
  engine::Ref<SoundTrack> PlaySound(const std::string& sound, bool isLoop, float volume, float delayTime);
  // Maybe changes the music: always away from the intro, otherwise with ChangeBackgroundProbability.
  void PlayBackground();
  // The intro as background music, unless it already is.
  void PlayIntro();
  void PlayHit();
  void PlayHitted();
  void BackgroundPause();
  void BackgroundUnPause();
  // Sets what plays to the player's music and effects volumes and mute (SoundSettings); muted,
  // new effects are not played at all and the music runs on silently, so it comes back in step.
  void ApplySoundSettings();

  // The current background track, if any.
  SoundTrack* Background() const;
  // The clip of that name, if the sound backend has it.
  std::optional<AudioClip> GetClip(const std::string& name);

  int32_t BackgroundCount = 3;
  float BackgroundVolume = 1;
  float ChangeBackgroundProbability = 0.5f;
  int32_t HitCount = 3;
  int32_t HittedCount = 3;

  // The latest requests, newest last ("[hit]", "[hitted]", "[intro]", "[background]" for the
  // operations without a name), whether or not a clip played: what gameplay checks look at.
  // Only the last kPlayedKept are kept, so a long session doesn't grow it without end.
  static constexpr size_t kPlayedKept = 256;
  std::vector<std::string> Played;

 private:
  void Remember(std::string request);
  engine::Ref<SoundTrack> PlayEffect(const std::string& sound, bool isLoop, float volume, float delayTime);
  engine::Ref<SoundTrack> PlayBackgroundClip(const std::string& sound);
  void PlayVariant(const char* pattern, int32_t count);
  // The volume a track asked for, so the settings can scale it again later.
  struct Playing {
    engine::Ref<AudioSource> source;
    float volume = 1;
    bool music = false;
  };
  std::vector<Playing> playing;
  engine::Ref<SoundTrack> Follow(engine::Ref<SoundTrack> track, float volume, bool music);

  // Clips found so far, by name; built on the first request and dropped if the backend changes.
  std::map<std::string, AudioClip> clips;
  engine::AudioBackend* clipsBackend = nullptr;
};

}  // namespace rr
