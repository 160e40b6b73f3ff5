#pragma once
// A board on the ice or beside it: when it first runs, its picture becomes the one the kind of
// board chooses (a team's logo, a country's flag).
#include <string>

#include "engine/core/Component.h"

namespace engine {
class SpriteRenderer;
}

namespace rr {

class IceAd : public engine::Component {
  RR_OBJECT(IceAd, engine::Component)

 public:
  static void Reflect(engine::Fields<IceAd>& f);

  engine::Ref<engine::SpriteRenderer> BoardRenderer;

  void Start() override;
  // The picture's name; empty leaves the board without one.
  virtual std::string GetSprite() = 0;
};

}  // namespace rr
