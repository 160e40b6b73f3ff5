/*
 * Scores when a puck enters the line's trigger, then brakes and damps it and plays the net's
 * animation for a fast shot. The collider that entered, puck or not, is first set to be ignored by
 * the line. DistanceTo is separate from this and measures how far a world point lies from the
 * edge's segments.
 */
#include "gameplay/obstacles/GoalLine.h"

#include <algorithm>
#include <limits>

#include "engine/animation/Animator.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Contact.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody2D.h"
#include "gameplay/puck/Puck.h"
#include "gameplay/stage/Game.h"
#include "gameplay/stage/StageTypes.h"

namespace rr {

void GoalLine::Reflect(engine::Fields<GoalLine>& f) { f.Field("StrengthToScratch", &GoalLine::StrengthToScratch); }

void GoalLine::OnTriggerEnter(const engine::ContactInfo& contact) {
  // Whatever crossed the line once does not touch it again this stage, so it reports once.
  engine::Collider2D* line = GetComponent<engine::EdgeCollider2D>();
  // A line without an edge on its node ignores through the collider that reported the contact.
  if (!line) line = contact.collider;
  if (engine::World* world = GetWorld())
    if (auto* physics = world->GetSystem<engine::PhysicsWorld>()) physics->IgnoreCollision(line, contact.otherCollider);

  Puck* puck = FindPuck(contact);
  if (!puck) return;
  if (Game* game = Game::Instance()) game->Goal();
  // What went in stays in: a puck bouncing off the back of the net out to the slot reads as a miss.
  if (auto* body = puck->GetComponent<engine::RigidBody2D>()) {
    const engine::Vec2 v = body->Velocity();
    const float speed = v.Length();
    // A puck at 10 is scaled by 0.25 to 2.5 and keeps its direction; a slower one is not sped up.
    // The test also keeps a puck at rest out of the division.
    if (speed > NET_SPEED) body->SetVelocity(v * (NET_SPEED / speed));
    body->SetLinearDamping(std::max(body->LinearDamping(), NET_DAMPING));
  }
  // Tests the puck's own VelocityMagnitude and not the body's velocity, which has just been cut to
  // at most NET_SPEED.
  if (puck->VelocityMagnitude > StrengthToScratch)
    if (auto* animator = GetNode()->GetComponentInParent<engine::Animator>()) animator->Play("Goal");
}

float GoalLine::DistanceTo(engine::Vec2 world) const {
  float best = std::numeric_limits<float>::infinity();
  const auto* edge = GetComponent<engine::EdgeCollider2D>();
  if (!edge) return best;
  const std::vector<engine::Vec2>& points = edge->Points();
  // An edge with fewer than two points has no segment, so the result stays infinite. The form i +
  // 1 < size also avoids the wrap that size - 1 would give on an empty list.
  for (size_t i = 0; i + 1 < points.size(); ++i) {
    const engine::Vec2 a = GetNode()->TransformPoint(points[i]), b = GetNode()->TransformPoint(points[i + 1]);
    const engine::Vec2 ab = b - a, ap = world - a;
    const float length2 = ab.SqrLength();
    // The nearest point as a fraction of the segment, held to its ends. For a segment from (0,0)
    // to (4,0), the point (6,0) gives 24 / 16 = 1.5, held to 1, so the distance is 2. A segment of
    // zero length counts as its first point.
    const float t = length2 > 0 ? std::clamp((ap.x * ab.x + ap.y * ab.y) / length2, 0.f, 1.f) : 0.f;
    best = std::min(best, (world - (a + ab * t)).Length());
  }
  return best;
}

}  // namespace rr
