#pragma once
// Puts every sprite of an object and its children on one drawing layer and/or raises their
// drawing order, once, when created: a decoration made of parts drawn as a whole elsewhere.
#include <string>

#include "engine/core/Component.h"

namespace rr {

class SortingCorrector : public engine::Component {
  RR_OBJECT(SortingCorrector, engine::Component)

 public:
  static void Reflect(engine::Fields<SortingCorrector>& f);

  std::string Layer;   // empty: each sprite keeps its own
  int AddingSort = 0;  // added to every sprite's order when positive

  void Awake() override;
};

}  // namespace rr
