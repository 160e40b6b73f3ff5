#pragma once
// Shows a picture drawn at random from a set when it is made (the authored one stays among the
// candidates), or from the alternative set when the figure it belongs to asks for it.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Node.h"

namespace engine {
class SpriteRenderer;
}

namespace rr {

class RandomSprite : public engine::Component {
  RR_OBJECT(RandomSprite, engine::Component)

 public:
  static void Reflect(engine::Fields<RandomSprite>& f);

  std::vector<std::string> Sprites;
  std::vector<std::string> AltSprites;
  engine::Ref<engine::SpriteRenderer> OtherSprite;  // shows the same picture
  engine::Ref<engine::Node> AltSpritesChecker;       // its IAltSpritesChecker picks the set

  void Awake() override;

 private:
  std::vector<std::string> Candidates() const;
};

}  // namespace rr
