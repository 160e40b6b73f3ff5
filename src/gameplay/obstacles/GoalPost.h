#pragma once
// A goal post: only the real puck bounces off it. Anything else that comes near (the path
// preview's ghost) passes through, so the predicted path shows no bounces off the posts.
#include "engine/core/Component.h"

namespace rr {

class GoalPost : public engine::Component {
  RR_OBJECT(GoalPost, engine::Component)

 public:
  void OnTriggerEnter(const engine::ContactInfo& contact) override;
};

}  // namespace rr
