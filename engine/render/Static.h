#pragma once
// Marks the pictures on this node and below it as still during play (the rink, its lines, the
// stands, the ads): the renderer composes those at the bottom of the drawing order once into
// one opaque layer and copies that each frame, composing it again only when one of them, the
// camera or the output changes.
#include "engine/core/Component.h"

namespace engine {

class Static : public Component {
  RR_OBJECT(Static, Component)

 public:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
