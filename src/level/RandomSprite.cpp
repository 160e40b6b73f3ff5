/*
 * Awake gathers candidate sprite names and writes one random pick into the node's SpriteRenderer,
 * or into its Image when it has no renderer. Candidates returns a copy of one of the two authored
 * lists, so adding the authored picture to the draw leaves the component's own fields alone.
 */
#include "level/RandomSprite.h"

#include "core/ArrayExtension.h"
#include "engine/core/FieldCodec.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"
#include "level/IAltSpritesChecker.h"

namespace rr {

void RandomSprite::Reflect(engine::Fields<RandomSprite>& f) {
  f.Field("Sprites", &RandomSprite::Sprites)
      .Field("AltSprites", &RandomSprite::AltSprites)
      .Field("OtherSprite", &RandomSprite::OtherSprite)
      .Field("AltSpritesChecker", &RandomSprite::AltSpritesChecker);
}

std::vector<std::string> RandomSprite::Candidates() const {
  if (engine::Node* checker = AltSpritesChecker.Get())
    for (engine::Component* c : checker->Components())
      if (auto* alt = dynamic_cast<IAltSpritesChecker*>(c)) {
        // The first component with this interface decides; later ones on the node are not asked,
        // and a refusal means Sprites.
        if (alt->CanUseAltSprites()) return AltSprites;
        break;
      }
  return Sprites;
}

void RandomSprite::Awake() {
  std::vector<std::string> candidates = Candidates();
  // With nothing to draw from, the authored picture stays and OtherSprite is not touched.
  if (candidates.empty()) return;
  auto pick = [&candidates](const std::string& authored) {
    // A name that is already in the list goes in a second time and so can be drawn through either
    // entry.
    if (!authored.empty()) candidates.push_back(authored);
    return ArrayExtension::GetRandomValue(candidates);
  };
  if (auto* renderer = GetComponent<engine::SpriteRenderer>()) {
    renderer->Sprite = pick(renderer->Sprite);
    if (engine::SpriteRenderer* other = OtherSprite.Get()) other->Sprite = renderer->Sprite;
  } else if (auto* image = GetComponent<engine::Image>()) {
    image->Sprite = pick(image->Sprite);
  }
}

}  // namespace rr
