/*
 * Lists what content can set on a Text. The string is called "Text" there though the member is
 * Value, and SetText is registered by name as a method.
 */
#include "engine/ui/Text.h"

#include "engine/core/FieldCodec.h"

namespace engine {

void Text::Reflect(Fields<Text>& f) {
  f.Field("Text", &Text::Value)
      .Field("Font", &Text::Font)
      .Field("Bold", &Text::Bold)
      .Field("FontSize", &Text::FontSize)
      .Field("Color", &Text::Color)
      .Field("Alignment", &Text::Alignment)
      .Field("Wrap", &Text::Wrap)
      .Field("RaycastTarget", &Text::RaycastTarget)
      .Method("SetText", &Text::SetText);
}

}  // namespace engine
