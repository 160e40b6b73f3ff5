#include "audio/Sounds.h"

#include "engine/core/FieldCodec.h"

namespace rr {

void Sounds::Reflect(engine::Fields<Sounds>& f) {
  f.Field("BackgroundCount", &Sounds::BackgroundCount)
      .Field("BackgroundVolume", &Sounds::BackgroundVolume)
      .Field("ChangeBackgroundProbability", &Sounds::ChangeBackgroundProbability)
      .Field("HitCount", &Sounds::HitCount)
      .Field("HittedCount", &Sounds::HittedCount);
}

void Sounds::PlaySound(const std::string& sound, bool, float, float) { Played.push_back(sound); }
void Sounds::PlayBackground() { Played.push_back("[background]"); }
void Sounds::PlayIntro() { Played.push_back("[intro]"); }
void Sounds::PlayHit() { Played.push_back("[hit]"); }
void Sounds::PlayHitted() { Played.push_back("[hitted]"); }
void Sounds::BackgroundPause() {}
void Sounds::BackgroundUnPause() {}

}  // namespace rr
