#pragma once
// Draws the line renderer on the same node as a row of dots: the puck's predicted path and its
// trail read on white ice as beads, not as a thin stroke. The line keeps its points and its
// enabled flag (game logic reads them); give it a width of 0 so that only the dots are drawn.
// The dots take the line's colours along its length and its sorting layer and order; the line's
// breaks (a puck carried by a teleport) are gaps with no dots.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Node.h"

namespace engine {
class SpriteRenderer;
}

namespace rr {

class DottedLine : public engine::Component {
  RR_OBJECT(DottedLine, engine::Component)

 public:
  static void Reflect(engine::Fields<DottedLine>& f);

  std::string Sprite = "Path Dot";
  float Spacing = 0.3f;   // world units between dots along the line
  float StartGap = 0.3f;  // no dot closer than this to the line's start (under the puck)
  float DotSize = 0.14f;  // world units
  int MaxDots = 48;

  void LateUpdate() override;
  void OnDisable() override;
  // Dots drawn now.
  int VisibleDots() const { return visible; }

 private:
  engine::SpriteRenderer* Dot(int index);
  void HideFrom(int index);

  std::vector<engine::Ref<engine::SpriteRenderer>> dots;
  int visible = 0;
};

}  // namespace rr
