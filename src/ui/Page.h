#pragma once
// One page of a paged list, linked to its neighbours (unset at the ends of the chain).
#include "engine/core/Component.h"
#include "engine/core/Node.h"

namespace rr {

class Page : public engine::Component {
  RR_OBJECT(Page, engine::Component)

 public:
  static void Reflect(engine::Fields<Page>& f);

  engine::Ref<Page> NextPage;
  engine::Ref<Page> PrevPage;
};

}  // namespace rr
