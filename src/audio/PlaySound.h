#pragma once
// Plays a named sound when the button on its object is clicked, or when called by name
// (animations, content calls).
#include <string>

#include "engine/core/Component.h"

namespace rr {

class PlaySound : public engine::Component {
  RR_OBJECT(PlaySound, engine::Component)

 public:
  static void Reflect(engine::Fields<PlaySound>& f);

  std::string Sound;

  void Play();

  void Awake() override;
  void OnDestroy() override;

 private:
  int clickId_ = 0;
};

}  // namespace rr
