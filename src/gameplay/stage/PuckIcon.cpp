/*
 * Caches the node's image and blinker in Awake, then lets callers dim the one and switch the
 * other; if either is absent, its call does nothing.
 */
#include "gameplay/stage/PuckIcon.h"

#include "engine/core/FieldCodec.h"
#include "engine/ui/Image.h"
#include "level/Blink.h"

namespace rr {

void PuckIcon::Reflect(engine::Fields<PuckIcon>& f) {
  f.Field("Opacity", &PuckIcon::Opacity).Method("SetOpacity", &PuckIcon::SetOpacity).Method("Blink", &PuckIcon::Blink);
}

void PuckIcon::Awake() {
  image = GetComponent<engine::Image>();
  blink = GetComponent<rr::Blink>();
}

void PuckIcon::SetOpacity() {
  if (engine::Image* i = image.Get()) i->Color.a = Opacity;
}

void PuckIcon::Blink(bool isBlink) {
  rr::Blink* b = blink.Get();
  // Repeating the current state never reaches SetEnabled.
  if (b && b->Enabled() != isBlink) b->SetEnabled(isBlink);
}

}  // namespace rr
