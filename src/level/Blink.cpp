/*
 * Switches pictures on and off by the phase the real-time clock is in. Awake gathers the
 * candidates once; each FixedUpdate gets the phase from VisibleAt, applies it through Show to the
 * group Targets picks, then asks the world to wake for the next change.
 */
#include "level/Blink.h"

#include <cmath>

#include "core/MathExtension.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/World.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace rr {

void Blink::Reflect(engine::Fields<Blink>& f) {
  f.Field("PhaseTime", &Blink::PhaseTime).Field("EnableSpriteOnDisable", &Blink::EnableSpriteOnDisable);
}

bool Blink::VisibleAt(double realSeconds, float phaseTime) {
  if (phaseTime <= 0) return true;
  const float phases = MathExtension::RoundToFraction(static_cast<float>(realSeconds), phaseTime) / phaseTime;
  // Ties go to the even phase, so a boundary instant is a visible one.
  const long n = std::lrint(phases);
  return n % 2 == 0;
}

void Blink::Awake() {
  engine::Node* node = GetNode();
  for (auto* s : node->GetComponentsInChildren<engine::SpriteRenderer>(true)) sprites.emplace_back(s);
  for (auto* i : node->GetComponentsInChildren<engine::Image>(true)) images.emplace_back(i);
  text = GetComponent<engine::Text>();
}

// Dead references are skipped, so a group whose members have all gone gives way to the next one.
std::vector<engine::Component*> Blink::Targets() const {
  auto alive = [](const std::vector<engine::Ref<engine::Component>>& group) {
    std::vector<engine::Component*> out;
    for (auto& ref : group)
      if (engine::Component* c = ref.Get()) out.push_back(c);
    return out;
  };
  if (auto s = alive(sprites); !s.empty()) return s;
  if (auto i = alive(images); !i.empty()) return i;
  if (engine::Component* t = text.Get()) return {t};
  return {};
}

void Blink::Show(bool visible) {
  std::vector<engine::Component*> group = Targets();
  // The first target's flag stands for the whole group, so nothing is written between phase
  // changes.
  if (group.empty() || group.front()->Enabled() == visible) return;
  for (engine::Component* c : group) c->SetEnabled(visible);
}

// At 0.6 s with a PhaseTime of 0.5 the nearest whole phase is 1, so the wake-up is set for 1.5 x
// 0.5 = 0.75 s, where phase 2 begins.
void Blink::FixedUpdate() {
  if (PhaseTime <= 0) return;
  engine::World* world = GetWorld();
  if (!world) return;
  const double now = world->Time().realTime;
  Show(VisibleAt(now, PhaseTime));
  // The next phase begins half a phase past the nearest whole one: the loop may be waiting then.
  world->WakeAt((std::floor(now / PhaseTime + 0.5) + 0.5) * PhaseTime);
}

// Blinking may stop in a hidden phase, which would otherwise leave the pictures off.
void Blink::OnDisable() {
  if (!EnableSpriteOnDisable) return;
  for (engine::Component* c : Targets()) c->SetEnabled(true);
}

}  // namespace rr
