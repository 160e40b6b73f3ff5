/*
 * Places a copy of one template at this spot. CreateObject queues Place on the node's
 * RandomPosition, or runs it at once if none is enabled, so the copy takes the spot's final
 * position. Each call makes another copy, and created follows the latest.
 */
#include "level/RandomObject.h"

#include "core/ArrayExtension.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "level/IStageDressing.h"
#include "level/RandomPosition.h"

namespace rr {

void RandomObject::Reflect(engine::Fields<RandomObject>& f) {
  f.Field("Objects", &RandomObject::Objects).Method("CreateObject", &RandomObject::CreateObject);
}

void RandomObject::CreateObject() {
  // The action may run after this component is gone, so it holds a reference rather than a bare
  // pointer.
  engine::Ref<RandomObject> self = this;
  AddReadyAction<RandomPosition>(GetNode(), [self] {
    if (RandomObject* spot = self.Get()) spot->Place();
  });
}

void RandomObject::Place() {
  engine::World* world = GetWorld();
  // A demo replays shots recorded with the first candidate.
  engine::Ref<engine::Node> chosen;
  if (!Objects.empty()) chosen = IsArrangementFixed(world) ? Objects.front() : ArrayExtension::GetRandomValue(Objects);
  if (!chosen || !world) {
    if (!complained) engine::LogWarning("RandomObject '" + GetNode()->Path() + "' has no Objects: nothing is placed there");
    complained = true;
    return;
  }
  engine::Node* node = GetNode();
  // The copy becomes the spot's sibling, not its child, and keeps the template's own rotation.
  engine::Node* copy = world->Instantiate(*chosen, node->Parent());
  copy->SetPosition(node->Position());
  copy->SetRotation(chosen->Rotation());
  created = copy;
}

}  // namespace rr
