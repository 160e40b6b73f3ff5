#include "level/ConsistentBehaviour.h"

namespace rr {

void ConsistentBehaviour::AddReadyAction(Action action) {
  if (!action) return;
  if (isReady) action();
  else arActions.push_back(std::move(action));
}

void ConsistentBehaviour::Ready() {
  isReady = true;
  // Taken out first: an action may destroy this component (its queue goes with it).
  std::vector<Action> actions = std::move(arActions);
  arActions.clear();
  for (Action& action : actions) action();
}

void ConsistentBehaviour::OnDestroy() { arActions.clear(); }

}  // namespace rr
