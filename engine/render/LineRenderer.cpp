/*
 * Registers a line's fields, enters the line in its world's DrawList while enabled, and turns a
 * polyline into the outline of a triangle strip.
 */
#include "engine/render/LineRenderer.h"

#include <algorithm>

#include "engine/core/FieldCodec.h"
#include "engine/render/DrawList.h"

namespace engine {

void LineRenderer::Reflect(Fields<LineRenderer>& f) {
  f.Field("Points", &LineRenderer::Points)
      .Field("UseWorldSpace", &LineRenderer::UseWorldSpace)
      .Field("Loop", &LineRenderer::Loop)
      .Field("Width", &LineRenderer::Width)
      .Field("Color", &LineRenderer::Color)
      .Field("StartColor", &LineRenderer::StartColor)
      .Field("EndColor", &LineRenderer::EndColor)
      .Field("SortingLayer", &LineRenderer::SortingLayer)
      .Field("OrderInLayer", &LineRenderer::OrderInLayer);
}

void LineRenderer::OnEnable() { DrawList::Add(this, DrawKind::Line); }
void LineRenderer::OnDisable() { DrawList::Remove(this); }

// Returns an empty strip when fewer than two distinct points remain. Otherwise each point is
// pushed out to both sides along the averaged normal of its two segments; the ends of an open line
// use their one segment's normal.
std::vector<Vec2> BuildLineStrip(const std::vector<Vec2>& input, float width, bool loop) {
  // Repeated points have no direction; drop them.
  std::vector<Vec2> pts;
  pts.reserve(input.size() + 1);
  for (Vec2 p : input)
    if (pts.empty() || (p - pts.back()).SqrLength() > 1e-12f) pts.push_back(p);
  // A loop whose input repeats its first point at the end would otherwise have a closing segment
  // of no length.
  if (loop && pts.size() > 2 && (pts.front() - pts.back()).SqrLength() <= 1e-12f) pts.pop_back();
  std::vector<Vec2> out;
  const size_t n = pts.size();
  if (n < 2) return out;
  const float half = width * 0.5f;
  auto normalOf = [](Vec2 a, Vec2 b) {
    Vec2 d = (b - a).Normalized();
    return Vec2{-d.y, d.x};
  };
  const bool closed = loop && n > 2;
  out.reserve((n + 1) * 2);
  for (size_t i = 0; i < n; ++i) {
    bool hasPrev = closed || i > 0, hasNext = closed || i + 1 < n;
    Vec2 nPrev = hasPrev ? normalOf(pts[(i + n - 1) % n], pts[i]) : Vec2{};
    Vec2 nNext = hasNext ? normalOf(pts[i], pts[(i + 1) % n]) : Vec2{};
    Vec2 normal;
    float scale = 1;
    if (hasPrev && hasNext) {
      normal = (nPrev + nNext).Normalized();
      if (normal.SqrLength() < 0.5f) normal = nNext;  // a full reversal
      float cosHalf = Vec2::Dot(normal, nNext);
      // Lengthening by 1 / cos keeps the width constant through a bend: a right-angle turn gives
      // cosHalf 0.707 and scale 1.41. Sharper turns stop at 4 half widths.
      scale = 1.f / std::max(cosHalf, 0.25f);  // miter limit of 4
    } else {
      normal = hasPrev ? nPrev : nNext;
    }
    out.push_back(pts[i] + normal * (half * scale));
    out.push_back(pts[i] - normal * (half * scale));
  }
  if (closed) {
    out.push_back(out[0]);
    out.push_back(out[1]);
  }
  return out;
}

}  // namespace engine
