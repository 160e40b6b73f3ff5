/*
 * Answers questions about the stage by searching the world's components for one that implements
 * IStageDressing. Nothing is cached, so each question scans the components again until it finds a
 * live stage.
 */
#include "level/IStageDressing.h"

#include "engine/core/Component.h"
#include "engine/core/World.h"

namespace rr {
namespace {

const IStageDressing* StageOf(const engine::World* world) {
  if (!world) return nullptr;
  for (engine::Component* c : world->AllComponents())
    if (auto* stage = dynamic_cast<const IStageDressing*>(c); stage && c->IsAlive()) return stage;
  return nullptr;
}

}  // namespace

// A null world counts as having no stage.
bool IsObjectSlowdownActive(const engine::World* world) {
  const IStageDressing* stage = StageOf(world);
  return stage && stage->IsObjectSlowdownActive();
}

bool IsArrangementFixed(const engine::World* world) {
  const IStageDressing* stage = StageOf(world);
  return stage && stage->IsArrangementFixed();
}

}  // namespace rr
