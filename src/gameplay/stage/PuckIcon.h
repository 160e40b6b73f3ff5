#pragma once
// One puck of the tries row: the stage game makes the current try's puck blink and dims the
// pucks of tries already used.
#include "engine/core/Component.h"
#include "engine/core/Node.h"

namespace engine {
class Image;
}

namespace rr {

class Blink;

class PuckIcon : public engine::Component {
  RR_OBJECT(PuckIcon, engine::Component)

 public:
  static void Reflect(engine::Fields<PuckIcon>& f);

  float Opacity = 0.3f;  // alpha of a used try's puck

  void Awake() override;
  // The image's alpha becomes Opacity; its colour stays.
  virtual void SetOpacity();
  virtual void Blink(bool isBlink);

 private:
  engine::Ref<engine::Image> image;
  engine::Ref<rr::Blink> blink;
};

}  // namespace rr
