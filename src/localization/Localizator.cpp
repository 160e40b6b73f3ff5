/*
 * Awake finds the node's text element, looks up its message in the catalogue and writes the answer
 * back to the element.
 */
#include "localization/Localizator.h"

#include "core/ComponentExtension.h"
#include "engine/core/FieldCodec.h"
#include "localization/Localization.h"
#include "localization/TextElement.h"

namespace rr {

void Localizator::Reflect(engine::Fields<Localizator>& f) { f.Field("Code", &Localizator::Code); }

void Localizator::Awake() {
  engine::Component* text = text_element::On(GetNode());
  if (!text) return;
  // Read before the write because it is also the default: without a matching entry the authored
  // wording stays, in upper case.
  std::string current = text_element::GetText(text).value_or("");
  Localization& catalogue = Localization::Instance();
  ComponentExtension::SetText(text, Code != MessageCode::Unknown ? catalogue.GetMessage(Code, current)
                                                                 : catalogue.GetMessage(current, current));
}

}  // namespace rr
