/*
 * Delivers a back press to one receiver: GameManager while a Game exists, otherwise the first
 * enabled BackHandler found by searching the world's roots depth first.
 */
#include "ui/BackKey.h"

#include "core/BackHandler.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "flow/GameManager.h"
#include "gameplay/stage/Game.h"

namespace rr {
namespace {

BackHandler* FindScreen(const engine::Node* node) {
  // An inactive node ends the search of its whole subtree, so hidden screens are passed over.
  if (!node->ActiveInHierarchy()) return nullptr;
  for (engine::Component* c : node->Components())
    if (auto* screen = dynamic_cast<BackHandler*>(c); screen && c->Enabled()) return screen;
  for (const engine::Node* child : node->Children())
    if (BackHandler* screen = FindScreen(child)) return screen;
  return nullptr;
}

}  // namespace

void PressBackKey(engine::World& world) {
  if (Game::InstanceIfAny()) {
    if (GameManager* gm = GameManager::InstanceIfAny()) gm->Pause();
    return;
  }
  for (const engine::Node* root : world.Roots())
    if (BackHandler* screen = FindScreen(root)) {
      screen->Back();
      return;
    }
}

}  // namespace rr
