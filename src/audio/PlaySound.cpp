#include "audio/PlaySound.h"

#include "audio/Sounds.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Node.h"
#include "engine/ui/Button.h"

namespace rr {

void PlaySound::Reflect(engine::Fields<PlaySound>& f) {
  f.Field("Sound", &PlaySound::Sound).Method("Play", &PlaySound::Play);
}

void PlaySound::Awake() {
  auto* button = GetComponent<engine::Button>();
  if (!button) return;
  // The button may outlive this component; a handle keeps the click from reaching a dead one.
  engine::Ref<PlaySound> self(this);
  clickId_ = button->clicked.Add([self] {
    if (PlaySound* p = self.Get()) p->Play();
  });
}

void PlaySound::OnDestroy() {
  if (clickId_ == 0) return;
  if (auto* button = GetComponent<engine::Button>()) button->clicked.Remove(clickId_);
  clickId_ = 0;
}

void PlaySound::Play() {
  if (Sounds* sounds = Sounds::Instance()) sounds->PlaySound(Sound, false, 1, 0);
}

}  // namespace rr
