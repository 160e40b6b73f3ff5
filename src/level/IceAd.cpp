/*
 * Asks the subclass for a sprite name once, in Start, and gives it to the referenced renderer.
 */
#include "level/IceAd.h"

#include "engine/core/FieldCodec.h"
#include "engine/render/SpriteRenderer.h"

namespace rr {

void IceAd::Reflect(engine::Fields<IceAd>& f) { f.Field("BoardRenderer", &IceAd::BoardRenderer); }

void IceAd::Start() {
  if (engine::SpriteRenderer* board = BoardRenderer.Get()) board->Sprite = GetSprite();
}

}  // namespace rr
