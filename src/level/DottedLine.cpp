/*
 * Turns a line renderer's points into evenly spaced dots at each LateUpdate. One pass measures the
 * line's length, a second walks the segments and places dots from a pool that Dot grows on demand,
 * and HideFrom switches off those left over. Dots are reused from frame to frame, so their place,
 * size, colour and sorting are written anew each time.
 */
#include "level/DottedLine.h"

#include <algorithm>
#include <cmath>

#include "engine/core/FieldCodec.h"
#include "engine/core/World.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/SpriteRenderer.h"

namespace rr {
namespace {

// Blends the start and end colours at t, from 0 to 1, then multiplies by the line's tint. Alpha
// lands on eighths: 0.3 becomes 2.4, rounds to 2 and ends as 0.25.
engine::Color Along(const engine::LineRenderer& line, float t) {
  const engine::Color& a = line.StartColor;
  const engine::Color& b = line.EndColor;
  engine::Color c{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
  c = {c.r * line.Color.r, c.g * line.Color.g, c.b * line.Color.b, c.a * line.Color.a};
  // A few alpha steps only: each tint is a picture of its own on a software renderer.
  c.a = std::round(std::clamp(c.a, 0.f, 1.f) * 8) / 8;
  return c;
}

}  // namespace

void DottedLine::Reflect(engine::Fields<DottedLine>& f) {
  f.Field("Sprite", &DottedLine::Sprite)
      .Field("Spacing", &DottedLine::Spacing)
      .Field("StartGap", &DottedLine::StartGap)
      .Field("DotSize", &DottedLine::DotSize)
      .Field("MaxDots", &DottedLine::MaxDots);
}

// Fills the pool up to index with disabled child sprites. The picture is set only here, so a later
// change of Sprite does not reach dots already made.
engine::SpriteRenderer* DottedLine::Dot(int index) {
  while (static_cast<int>(dots.size()) <= index) {
    engine::Node* node = GetWorld()->CreateNode("Dot", GetNode());
    auto* sprite = node->AddComponent<engine::SpriteRenderer>();
    sprite->Sprite = Sprite;
    sprite->SetEnabled(false);
    dots.emplace_back(sprite);
  }
  return dots[index].Get();
}

void DottedLine::HideFrom(int index) {
  for (size_t i = static_cast<size_t>(std::max(index, 0)); i < dots.size(); ++i)
    if (engine::SpriteRenderer* dot = dots[i].Get(); dot && dot->Enabled()) dot->SetEnabled(false);
  visible = std::min(visible, index);
}

void DottedLine::LateUpdate() {
  auto* line = GetComponent<engine::LineRenderer>();
  if (!line || !line->Enabled() || line->Points.size() < 2 || Spacing <= 0 || !GetWorld()) {
    HideFrom(0);
    return;
  }
  // A copy, because game logic reads the line's own points and the conversion to world space must
  // not alter them.
  std::vector<engine::Vec2> points = line->Points;
  if (!line->UseWorldSpace)
    for (engine::Vec2& p : points) p = GetNode()->TransformPoint(p);
  // A jump (a break in the line) gets no dots and no length: the dots stop and start again.
  auto jump = [&](size_t i) { return std::binary_search(line->Breaks.begin(), line->Breaks.end(), i); };
  // Breaks must be in ascending order for the binary search; an index i in it drops the segment
  // from point i - 1 to point i.
  float total = 0;
  for (size_t i = 1; i < points.size(); ++i)
    if (!jump(i)) total += (points[i] - points[i - 1]).Length();
  // Also keeps the later division by total away from zero.
  if (total <= 0) {
    HideFrom(0);
    return;
  }
  const float z = GetNode()->Position().z;
  int count = 0;
  float next = StartGap, walked = 0;
  for (size_t i = 1; i < points.size() && count < MaxDots; ++i) {
    if (jump(i)) continue;
    const engine::Vec2 a = points[i - 1], b = points[i];
    const float length = (b - a).Length();
    // The distance to the next dot carries over corners: with both gaps 0.3 and a first segment of
    // 0.5, dots fall at 0.3 and then 0.1 into the second segment.
    while (length > 0 && next <= walked + length && count < MaxDots) {
      const engine::Vec2 at = a + (b - a) * ((next - walked) / length);
      engine::SpriteRenderer* dot = Dot(count);
      if (!dot) break;
      dot->GetNode()->SetPosition({at.x, at.y, z});
      dot->GetNode()->SetRotation(0);
      dot->Size = {DotSize, DotSize};
      dot->Color = Along(*line, next / total);
      dot->SortingLayer = line->SortingLayer;
      dot->OrderInLayer = line->OrderInLayer;
      if (!dot->Enabled()) dot->SetEnabled(true);
      ++count;
      next += Spacing;
    }
    walked += length;
  }
  HideFrom(count);
  // HideFrom can only lower the count, so a row that has grown is recorded here.
  visible = count;
}

void DottedLine::OnDisable() { HideFrom(0); }

}  // namespace rr
