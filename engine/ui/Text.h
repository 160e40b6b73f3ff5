#pragma once
// A label in its node's rectangle: UTF-8 (Latin, Cyrillic...) in DejaVu Sans, regular or bold.
// FontSize is in canvas units, so text keeps its place on any screen.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Enum.h"
#include "engine/core/Math.h"

namespace engine {

RR_ENUM(TextAlignment, UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft,
        LowerCenter, LowerRight)

class Text : public Component {
  RR_OBJECT(Text, Component)

 public:
  static void Reflect(Fields<Text>& f);

  std::string Value;  // "Text" in content
  std::string Font = "DejaVuSans";
  bool Bold = false;
  float FontSize = 48;
  engine::Color Color;
  TextAlignment Alignment = TextAlignment::MiddleCenter;
  bool Wrap = true;  // break lines at the rectangle's width (and always at '\n')
  bool RaycastTarget = false;

  void SetText(std::string value) { Value = std::move(value); }
  const std::string& GetText() const { return Value; }
  std::string FontFamily() const { return Bold ? Font + "-Bold" : Font; }
};

}  // namespace engine
