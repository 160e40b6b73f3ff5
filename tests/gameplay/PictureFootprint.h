#pragma once
// Where an object lands in a picture of the game: the frame drawn with and without its sprites,
// and the box round the pixels that differ.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "engine/core/Node.h"
#include "engine/render/PixelImage.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/RectTransform.h"

namespace rr_test {

struct Box {
  int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1, pixels = 0;
  bool Empty() const { return pixels == 0; }
  bool Overlaps(const engine::Rect& r) const { return !Empty() && x1 >= r.x && x0 <= r.x + r.w && y1 >= r.y && y0 <= r.y + r.h; }
  bool Contains(engine::Vec2 p) const { return !Empty() && p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1; }
  engine::Vec2 Center() const { return {(x0 + x1) * 0.5f, (y0 + y1) * 0.5f}; }
};

// Pixels that differ between two pictures of the same frame: what a hidden object covered.
inline Box Difference(const engine::PixelImage& a, const engine::PixelImage& b) {
  Box box;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      const auto p = a.At(x, y), q = b.At(x, y);
      if (std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) < 24) continue;
      box.x0 = std::min(box.x0, x), box.y0 = std::min(box.y0, y);
      box.x1 = std::max(box.x1, x), box.y1 = std::max(box.y1, y);
      ++box.pixels;
    }
  return box;
}

// What `node` and its children cover in the pictures `picture()` takes.
template <class TakePicture>
Box Footprint(engine::Node* node, TakePicture picture) {
  const engine::PixelImage with = picture();
  std::vector<engine::SpriteRenderer*> parts = node->GetComponentsInChildren<engine::SpriteRenderer>();
  for (auto* s : parts) s->SetEnabled(false);
  const engine::PixelImage without = picture();
  for (auto* s : parts) s->SetEnabled(true);
  return Difference(with, without);
}

}  // namespace rr_test
