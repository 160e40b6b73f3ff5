#include "core/ColorExtension.h"

#include "engine/core/FieldCodec.h"

namespace rr {

engine::Color ColorExtension::Color(int r, int g, int b, float a) {
  return engine::Color{r / 255.f, g / 255.f, b / 255.f, a};
}

engine::Color ColorExtension::Color(const std::string& hex) {
  engine::Color parsed;
  // A typo in a colour must not take a screen down: white shows up and gets noticed.
  if (!engine::ParseHtmlColor(hex, parsed)) return engine::Color{1.f, 1.f, 1.f, 1.f};
  return parsed;
}

}  // namespace rr
