#pragma once
// Makes an object's pictures blink in one rhythm shared by every blinking object: the phase
// comes from the real-time clock alone, so blinkers with the same phase time are in step and a
// late starter joins the common phase. Blinks the sprites of the object and its children, else
// its interface images, else its own text.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Node.h"

namespace rr {

class Blink : public engine::Component {
  RR_OBJECT(Blink, engine::Component)

 public:
  static void Reflect(engine::Fields<Blink>& f);

  float PhaseTime = 0.5f;             // seconds visible, then as long hidden; <= 0: no blinking
  bool EnableSpriteOnDisable = true;  // show everything again when switched off

  // Whether the targets are shown at this many seconds of real time.
  static bool VisibleAt(double realSeconds, float phaseTime);

  void Awake() override;
  void FixedUpdate() override;
  void OnDisable() override;

 private:
  // The first non-empty group: sprites, else images, else the text.
  std::vector<engine::Component*> Targets() const;
  void Show(bool visible);

  std::vector<engine::Ref<engine::Component>> sprites;
  std::vector<engine::Ref<engine::Component>> images;
  engine::Ref<engine::Component> text;
};

}  // namespace rr
