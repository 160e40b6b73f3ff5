#pragma once
// A spot that gets a copy of one of its templates, drawn at random, when the stage game asks
// (CreateObject). The copy waits for the spot's own random offset, if it has one.
#include <vector>

#include "engine/core/Node.h"
#include "level/ConsistentBehaviour.h"

namespace rr {

class RandomObject : public ConsistentBehaviour {
  RR_OBJECT(RandomObject, ConsistentBehaviour)

 public:
  static void Reflect(engine::Fields<RandomObject>& f);

  std::vector<engine::Ref<engine::Node>> Objects;  // the candidate templates

  void CreateObject();
  // The copy made, once placed.
  engine::Node* Created() const { return created.Get(); }

 private:
  void Place();
  engine::Ref<engine::Node> created;
  bool complained = false;
};

}  // namespace rr
