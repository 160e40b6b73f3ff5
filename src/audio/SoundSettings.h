#pragma once
// The player's sound settings, kept in the saves: music and effects volumes (0..1) and mute.
// A stored value out of range or of another type reads as the default, once logged.
#include <string>

namespace rr {

class SoundSettings {
 public:
  // Save keys: changing one loses players' settings.
  static constexpr const char* MUSIC_VOLUME = "Music Volume";
  static constexpr const char* EFFECTS_VOLUME = "Effects Volume";
  static constexpr const char* MUTED = "Sound Muted";

  static float MusicVolume();
  static float EffectsVolume();
  static bool Muted();
  // Each stores at once and applies to what plays now.
  static void SetMusicVolume(float volume);
  static void SetEffectsVolume(float volume);
  static void SetMuted(bool muted);

  // What a volume button steps to: 100 % → 75 → 50 → 25 → 0 → 100 %.
  static float NextStep(float volume);
  // "75%".
  static std::string Percent(float volume);
};

}  // namespace rr
