#include "audio/MusicFade.h"

#include <algorithm>
#include <cmath>

#include "audio/SoundTrack.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"

namespace rr {

void MusicFade::Update() {
  engine::World* world = GetWorld();
  engine::Node* node = GetNode();
  if (!world || !node) return;
  AudioSource* source = node->GetComponent<AudioSource>();
  if (from_ < 0) from_ = source ? source->Volume() : 0.f;
  elapsed_ += world->Time().unscaledDeltaTime;
  const float left = Seconds > 0 ? std::clamp(1.f - elapsed_ / Seconds, 0.f, 1.f) : 0.f;
  // A quarter cosine: the ear hears a linear ramp drop too fast at first.
  if (source) source->SetVolume(from_ * std::sin(left * 1.5707964f));
  if (left <= 0) world->Destroy(node);
}

}  // namespace rr
