#pragma once
// Translates the text element it sits on, once, when created: by its code, or by the text the
// element was authored with.
#include "engine/core/Component.h"
#include "localization/MessageCode.h"

namespace rr {

class Localizator : public engine::Component {
  RR_OBJECT(Localizator, engine::Component)

 public:
  static void Reflect(engine::Fields<Localizator>& f);

  void Awake() override;

  MessageCode Code = MessageCode::Unknown;  // Unknown: the element's own text is the key
};

}  // namespace rr
