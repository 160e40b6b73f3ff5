#pragma once
// The sound manager, as the rest of the game calls it: effects by name, the menu and stage music.
#include <string>
#include <vector>

#include "core/Singleton.h"

namespace rr {

class Sounds : public Singleton<Sounds> {
  RR_OBJECT(Sounds, Singleton<Sounds>)

 public:
  static void Reflect(engine::Fields<Sounds>& f);

  void PlaySound(const std::string& sound, bool isLoop, float volume, float delayTime);
  void PlayBackground();
  void PlayIntro();
  void PlayHit();
  void PlayHitted();
  void BackgroundPause();
  void BackgroundUnPause();

  int32_t BackgroundCount = 3;
  float BackgroundVolume = 1;
  float ChangeBackgroundProbability = 0.5f;
  int32_t HitCount = 3;
  int32_t HittedCount = 3;

  // Requests so far, newest last: what tests and the headless run look at until playback exists.
  std::vector<std::string> Played;
};

}  // namespace rr
