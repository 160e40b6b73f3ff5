#pragma once
// A language button: marks itself when its language is the one in use, and switches to it when
// pressed.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace rr {

class LanguageSelector : public engine::Component {
  RR_OBJECT(LanguageSelector, engine::Component)

 public:
  static void Reflect(engine::Fields<LanguageSelector>& f);

  void Start() override;
  // Bound to the button.
  void LanguageSelected();

  std::string Language;  // a language code, "en_EN" or "ru_RU"
  engine::Color Color;   // the caption's colour while this language is in use
};

}  // namespace rr
