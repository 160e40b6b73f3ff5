/*
 * Stores the player's volumes and mute in Prefs and reads them back with bad values replaced.
 * Nothing is cached here, so a read sees what was last stored. Each setter writes first and then
 * has Sounds rescale what is playing, since Sounds reads the values back through the getters.
 */
#include "audio/SoundSettings.h"

#include <cmath>
#include <limits>

#include "audio/Sounds.h"
#include "core/Prefs.h"
#include "engine/core/Log.h"

namespace rr {

namespace {

float ReadVolume(const char* key) {
  // NaN stands for "absent": it fails the test below, so a missing key reaches the HasKey check
  // instead of passing as a real volume.
  const float v = Prefs::GetFloat(key, std::numeric_limits<float>::quiet_NaN());
  if (std::isfinite(v) && v >= 0 && v <= 1) return v;
  // Absent reads as full volume; anything else stored there is replaced, and said so once.
  if (Prefs::HasKey(key)) {
    engine::LogWarning(std::string("The saved \"") + key + "\" is not a volume from 0 to 1; full volume instead");
    Prefs::SetFloat(key, 1);
  }
  return 1;
}

void Apply() {
  if (Sounds* sounds = Sounds::InstanceIfAny()) sounds->ApplySoundSettings();
}

}  // namespace

float SoundSettings::MusicVolume() { return ReadVolume(MUSIC_VOLUME); }
float SoundSettings::EffectsVolume() { return ReadVolume(EFFECTS_VOLUME); }
bool SoundSettings::Muted() {
  const int v = Prefs::GetInt(MUTED, -1);
  if (v == 0 || v == 1) return v == 1;
  // Anything else stored there (another type, another number) plays sound, and is said once.
  if (Prefs::HasKey(MUTED)) {
    engine::LogWarning(std::string("The saved \"") + MUTED + "\" is not on or off; the sound plays");
    Prefs::SetBool(MUTED, false);
  }
  return false;
}

void SoundSettings::SetMusicVolume(float volume) {
  // NaN and infinities become full volume and the rest is clamped, so ReadVolume accepts what is
  // written here.
  Prefs::SetFloat(MUSIC_VOLUME, std::isfinite(volume) ? std::fmin(std::fmax(volume, 0.f), 1.f) : 1.f);
  Apply();
}

void SoundSettings::SetEffectsVolume(float volume) {
  Prefs::SetFloat(EFFECTS_VOLUME, std::isfinite(volume) ? std::fmin(std::fmax(volume, 0.f), 1.f) : 1.f);
  Apply();
}

void SoundSettings::SetMuted(bool muted) {
  Prefs::SetBool(MUTED, muted);
  Apply();
}

float SoundSettings::NextStep(float volume) {
  // Snaps to the nearest quarter, then goes one down: 0.6 gives 0.5 - 0.25 = 0.25, while 0 gives
  // -0.25 and wraps to 1.
  const float step = std::round(volume * 4) / 4 - 0.25f;
  return step < -0.01f ? 1.f : std::fmax(step, 0.f);
}

std::string SoundSettings::Percent(float volume) {
  return std::to_string(static_cast<int>(std::lround(volume * 100))) + "%";
}

}  // namespace rr
