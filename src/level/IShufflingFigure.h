#pragma once
// A figure that skates on the spot while something moves or turns it (the player figure).
#include "engine/core/Node.h"

namespace rr {

class IShufflingFigure {
 public:
  virtual ~IShufflingFigure() = default;
  virtual void Shuffling(bool isShuffling, bool withSound) = 0;
};

// The first component on the node that is such a figure; `holder` tracks its life.
inline IShufflingFigure* FindShufflingFigure(engine::Node* node, engine::Ref<engine::Component>& holder) {
  holder.Reset();
  if (!node) return nullptr;
  for (engine::Component* c : node->Components())
    if (auto* figure = dynamic_cast<IShufflingFigure*>(c)) {
      holder = c;
      return figure;
    }
  return nullptr;
}

}  // namespace rr
