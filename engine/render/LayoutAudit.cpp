#include "engine/render/LayoutAudit.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Component.h"
#include "engine/core/Node.h"

namespace engine {

namespace {

Rect Intersection(const Rect& a, const Rect& b) {
  const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
  return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

bool Within(const Rect& inner, const Rect& outer, float slack) {
  return inner.x >= outer.x - slack && inner.y >= outer.y - slack && inner.x + inner.w <= outer.x + outer.w + slack &&
         inner.y + inner.h <= outer.y + outer.h + slack;
}

bool IsAncestor(const Component* maybe, const Component* of) {
  const Node* a = maybe ? maybe->GetNode() : nullptr;
  for (const Node* n = of ? of->GetNode() : nullptr; n && a; n = n->Parent())
    if (n == a) return true;
  return false;
}

bool IsUnder(const Node* n, const Node* top) {
  for (; n; n = n->Parent())
    if (n == top) return true;
  return false;
}

// A figure's own tile: the nearest node above it with a picture drawn; what lies below that node
// goes with the figure.
const Node* TileOf(const CanvasDrawing& figure, const std::vector<CanvasDrawing>& drawn) {
  for (const Node* n = figure.component->GetNode()->Parent(); n; n = n->Parent())
    for (const CanvasDrawing& o : drawn)
      if (o.kind == CanvasDrawing::Kind::Image && o.component->GetNode() == n) return n;
  return nullptr;
}

std::string Quote(const CanvasDrawing& d) {
  std::string shown = d.text;
  std::replace(shown.begin(), shown.end(), '\n', ' ');
  if (shown.size() > 40) shown = shown.substr(0, 37) + "...";
  return "'" + shown + "' (" + NodePath(d.component) + ")";
}

// The last word of a text and the text without it, when its last paragraph has four or more (a
// title of three may well break two and one).
bool SplitLastWord(const std::string& text, std::string* rest, std::string* word) {
  std::string t = text;
  while (!t.empty() && std::isspace(static_cast<unsigned char>(t.back()))) t.pop_back();
  const size_t paragraph = t.rfind('\n');
  const std::string last = paragraph == std::string::npos ? t : t.substr(paragraph + 1);
  int words = 0;
  bool inWord = false;
  for (char c : last) {
    const bool space = c == ' ';
    if (!space && !inWord) ++words;
    inWord = !space;
  }
  const size_t cut = t.find_last_of(' ');
  if (words < 4 || cut == std::string::npos) return false;
  *word = t.substr(cut + 1);
  *rest = t.substr(0, cut);
  return true;
}

Rect Shrunk(const Rect& r, float by) { return {r.x + by, r.y + by, std::max(0.f, r.w - 2 * by), std::max(0.f, r.h - 2 * by)}; }

// A turned rectangle (corners in order) and an upright one share more than `slack` in depth:
// separated along none of the four axes.
bool QuadMeets(const Vec2 (&quad)[4], const Rect& r, float slack) {
  const Vec2 box[4] = {{r.x, r.y}, {r.x + r.w, r.y}, {r.x + r.w, r.y + r.h}, {r.x, r.y + r.h}};
  const Vec2 axes[4] = {{1, 0}, {0, 1}, {quad[1].x - quad[0].x, quad[1].y - quad[0].y},
                        {quad[3].x - quad[0].x, quad[3].y - quad[0].y}};
  for (const Vec2& a : axes) {
    const float len = std::hypot(a.x, a.y);
    if (len < 1e-6f) return false;
    auto span = [&](const Vec2* pts) {
      float lo = 1e30f, hi = -1e30f;
      for (int i = 0; i < 4; ++i) {
        const float d = (pts[i].x * a.x + pts[i].y * a.y) / len;
        lo = std::min(lo, d), hi = std::max(hi, d);
      }
      return std::make_pair(lo, hi);
    };
    const auto [a0, a1] = span(quad);
    const auto [b0, b1] = span(box);
    if (std::min(a1, b1) - std::max(a0, b0) <= slack) return false;
  }
  return true;
}

}  // namespace

std::string NodePath(const Component* component) {
  std::string path;
  for (const Node* n = component ? component->GetNode() : nullptr; n; n = n->Parent())
    path = path.empty() ? n->Name() : n->Name() + "/" + path;
  return path;
}

std::vector<std::string> AuditLayout(const std::vector<CanvasDrawing>& drawn, int width, int height,
                                     const LineCounter& lines) {
  using Kind = CanvasDrawing::Kind;
  std::vector<std::string> faults;
  const Rect window{0, 0, static_cast<float>(width), static_cast<float>(height)};
  auto isPicture = [](const CanvasDrawing& d) { return d.kind == Kind::Image; };
  // A text wholly under a picture drawn after it (a dialog's card or backdrop) is not on show.
  std::vector<bool> hidden(drawn.size(), false);
  for (size_t i = 0; i < drawn.size(); ++i)
    for (size_t j = i + 1; j < drawn.size() && drawn[i].kind == Kind::Text && !hidden[i]; ++j)
      hidden[i] = isPicture(drawn[j]) && !IsAncestor(drawn[j].component, drawn[i].component) &&
                  Within(drawn[i].ink, drawn[j].box, 0);
  for (size_t i = 0; i < drawn.size(); ++i) {
    const CanvasDrawing& t = drawn[i];
    if (t.kind != Kind::Text || hidden[i] || t.ink.w <= 0 || t.ink.h <= 0) continue;
    // Rounding to whole pixels and the font's hinting move letters by a little.
    const float slack = std::max(1.5f, t.pixelSize * 0.04f);
    auto overlaps = [&](const Rect& r) {
      const Rect o = Intersection(t.ink, r);
      return o.w > slack && o.h > slack;
    };
    if (!Within(t.ink, window, 0)) faults.push_back(Quote(t) + " is cut by the window's edge");
    if (t.ink.x < t.box.x - slack || t.ink.x + t.ink.w > t.box.x + t.box.w + slack)
      faults.push_back(Quote(t) + " is wider than its rectangle");
    else if (t.ink.y < t.box.y - slack || t.ink.y + t.ink.h > t.box.y + t.box.h + slack)
      faults.push_back(Quote(t) + (t.lines > 1 ? " wraps out of its rectangle" : " is taller than its rectangle"));
    // A label stays on one line and clear of its button's rounded ends.
    if (t.button.w > 0) {
      const float end = t.button.h * 0.2f;
      if (t.lines > 1) faults.push_back(Quote(t) + " wraps on its button");
      else if (t.ink.x < t.button.x + end - slack || t.ink.x + t.ink.w > t.button.x + t.button.w - end + slack)
        faults.push_back(Quote(t) + " runs into its button's ends");
    }
    // The picture the text is set on: what lies under that plate does not show round the letters.
    size_t plate = 0;
    for (size_t j = 0; j < i; ++j)
      if (isPicture(drawn[j]) && Within(t.ink, drawn[j].box, slack)) plate = j;
    for (size_t j = plate + 1; j < drawn.size(); ++j) {
      const CanvasDrawing& o = drawn[j];
      if (j == i || o.backdrop) continue;
      if (o.kind == Kind::Text) {
        if (j > i && !hidden[j] && overlaps(o.ink)) faults.push_back(Quote(t) + " overlaps " + Quote(o));
      } else if (o.kind == Kind::Figure) {
        // A figure standing on the text's own tile (a team and its name) is part of it.
        if (const Node* tile = TileOf(o, drawn); tile && IsUnder(t.component->GetNode(), tile)) continue;
        if (QuadMeets(o.quad, t.ink, slack)) faults.push_back(Quote(t) + " is under the figure's " + NodePath(o.component));
      } else if (overlaps(o.box) && !Within(t.ink, o.box, slack)) {
        faults.push_back(Quote(t) + (j > i ? " is partly covered by " : " crosses the edge of ") + NodePath(o.component));
      }
    }
    std::string rest, word;
    if (t.lines > 1 && lines && SplitLastWord(t.text, &rest, &word) && lines(t, rest) == t.lines - 1)
      faults.push_back(Quote(t) + " leaves '" + word + "' alone on its last line");
  }
  // A figure reaching out of its own plate into another one (a stick into the next slot).
  for (size_t f = 0; f < drawn.size(); ++f) {
    const CanvasDrawing& fig = drawn[f];
    if (fig.kind != Kind::Figure) continue;
    const Node* tile = TileOf(fig, drawn);
    for (const CanvasDrawing& o : drawn) {
      if (!isPicture(o) || o.backdrop || (tile && IsUnder(o.component->GetNode(), tile))) continue;
      const bool inside = std::all_of(std::begin(fig.quad), std::end(fig.quad), [&](Vec2 p) { return o.box.Contains(p); });
      if (!inside && QuadMeets(fig.quad, Shrunk(o.box, 2), 0))
        faults.push_back("the figure's " + NodePath(fig.component) + " reaches into " + NodePath(o.component));
    }
  }
  std::sort(faults.begin(), faults.end());
  faults.erase(std::unique(faults.begin(), faults.end()), faults.end());
  return faults;
}

}  // namespace engine
