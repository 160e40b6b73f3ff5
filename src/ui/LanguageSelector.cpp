#include "ui/LanguageSelector.h"

#include "engine/core/FieldCodec.h"
#include "flow/GameManager.h"
#include "localization/Localization.h"
#include "localization/TextElement.h"

namespace rr {

void LanguageSelector::Reflect(engine::Fields<LanguageSelector>& f) {
  f.Field("Language", &LanguageSelector::Language)
      .Field("Color", &LanguageSelector::Color)
      .Method("LanguageSelected", &LanguageSelector::LanguageSelected);
}

void LanguageSelector::Start() {
  engine::Component* text = text_element::InChildren(GetNode());
  if (text && Language == Localization::Instance().Language()) text_element::SetColor(text, Color);
}

void LanguageSelector::LanguageSelected() {
  if (Language == Localization::Instance().Language()) return;
  Localization::Instance().SetLanguage(Language, true);
  // Texts are translated when they are created: reloading the screen shows it in the new language.
  if (GameManager* gm = GameManager::Instance()) gm->GoToState(AppState::Language, true, 0);
}

}  // namespace rr
