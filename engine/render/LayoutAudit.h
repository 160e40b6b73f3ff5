#pragma once
// A check of the interface as drawn: every label inside its rectangle and the window, clear of
// the other labels, of the edges of pictures and of figures drawn over it, and no paragraph
// ending on a lone word. Fed by what the renderer drew (SdlRenderer::SetLayoutProbe).
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/ui/RectTransform.h"

namespace engine {

class Component;

struct CanvasDrawing {
  enum class Kind { Image, Text, Figure } kind = Kind::Image;
  const Component* component = nullptr;
  Rect box;  // output pixels, y down: an image's picture, a text's rectangle, a figure's reach
  Rect ink;  // a text's letters; else the box
  Vec2 quad[4];  // a figure's corners, turned as drawn
  bool backdrop = false;  // an image stretched over the whole window (dimming, tap catchers)
  Rect button;  // a text that is the label of a pill-shaped button: the button (else zero size)
  // A text as it was set, to set it again.
  std::string text, family;
  int pixelSize = 0, wrap = 0, lines = 0;
};

// Lines a text takes set as `d` was, with other words (SdlRenderer::Texts().Lines).
using LineCounter = std::function<int(const CanvasDrawing& d, const std::string& text)>;

// One line per fault, naming the text and the node it stands on; none for a clean screen.
std::vector<std::string> AuditLayout(const std::vector<CanvasDrawing>& drawn, int width, int height,
                                     const LineCounter& lines);

// "Root/Child/Node".
std::string NodePath(const Component* component);

}  // namespace engine
