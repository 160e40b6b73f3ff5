#pragma once
// A component that holds actions back until it declares itself ready, then runs them in the
// order they came; once ready, an action runs at once. A random object waits on its spot's
// random offset this way.
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Node.h"

namespace rr {

class ConsistentBehaviour : public engine::Component {
  RR_OBJECT(ConsistentBehaviour, engine::Component)

 public:
  using Action = std::function<void()>;

  bool IsReady() const { return isReady; }
  size_t PendingActions() const { return arActions.size(); }

  void OnDestroy() override;

 protected:
  // Hands the action to the enabled T on the node, or runs it now when there is none.
  template <class T>
  static void AddReadyAction(engine::Node* gameObj, Action action) {
    T* waiter = gameObj ? gameObj->GetComponent<T>() : nullptr;
    if (waiter && waiter->Enabled()) static_cast<ConsistentBehaviour*>(waiter)->AddReadyAction(std::move(action));
    else if (action) action();
  }
  void Ready();

 private:
  void AddReadyAction(Action action);

  std::vector<Action> arActions;
  bool isReady = false;
};

}  // namespace rr
