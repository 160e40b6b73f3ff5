#pragma once
// Lowers the music on its object to silence over Seconds of real time, then removes the object:
// music that gives way to other music fades out instead of stopping mid-note, and a pause of the
// game (time scale 0) does not hold the fade.
#include "engine/core/Component.h"

namespace rr {

class MusicFade : public engine::Component {
  RR_OBJECT(MusicFade, engine::Component)

 public:
  static constexpr const char* OBJECT_FADING = "Background Fading";
  float Seconds = 1.2f;

  void Update() override;

 private:
  float from_ = -1;
  float elapsed_ = 0;
};

}  // namespace rr
