/*
 * Rewrites SVG text by plain string search rather than with an XML parser, and keeps no state
 * between calls. The sizing functions find the root tag, work out the picture's natural size from
 * it, then edit or replace that tag and leave the drawing inside as it was. Without a usable size
 * SvgAtSize and SvgPart hand the text back unchanged, while SvgTransformed returns an empty
 * string. SvgWithPalette stands apart: it walks the whole text and swaps colour values, looking
 * them up by their red channel.
 */
#include "engine/render/SvgText.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace engine {

namespace {

// The root element's opening tag: [begin, end) of "<svg ...>".
std::optional<std::pair<size_t, size_t>> RootTag(const std::string& text) {
  size_t at = 0;
  while ((at = text.find("<svg", at)) != std::string::npos) {
    char next = at + 4 < text.size() ? text[at + 4] : '\0';
    // The character after "<svg" must end the name, so an element whose longer name merely begins
    // that way is passed over and the search goes on.
    if (next == ' ' || next == '\t' || next == '\n' || next == '\r' || next == '>' || next == '/') {
      size_t end = text.find('>', at);
      if (end == std::string::npos) return std::nullopt;
      return std::make_pair(at, end + 1);
    }
    at += 4;
  }
  return std::nullopt;
}

// The value of attribute `name` inside a tag, with the span it occupies (name to closing quote).
std::optional<std::string> Attribute(const std::string& tag, const std::string& name, size_t* spanBegin = nullptr,
                                     size_t* spanEnd = nullptr) {
  size_t at = 0;
  while ((at = tag.find(name, at)) != std::string::npos) {
    // Whitespace must come before the name, so a search for "width" does not stop at
    // "stroke-width". The span is written only when a value is returned; callers must not read it
    // otherwise.
    bool startOk = at > 0 && std::isspace(static_cast<unsigned char>(tag[at - 1]));
    size_t p = at + name.size();
    while (p < tag.size() && std::isspace(static_cast<unsigned char>(tag[p]))) ++p;
    if (startOk && p < tag.size() && tag[p] == '=') {
      ++p;
      while (p < tag.size() && std::isspace(static_cast<unsigned char>(tag[p]))) ++p;
      if (p < tag.size() && (tag[p] == '"' || tag[p] == '\'')) {
        char q = tag[p];
        size_t close = tag.find(q, p + 1);
        if (close == std::string::npos) return std::nullopt;
        if (spanBegin) *spanBegin = at;
        if (spanEnd) *spanEnd = close + 1;
        return tag.substr(p + 1, close - p - 1);
      }
    }
    at += name.size();
  }
  return std::nullopt;
}

// Reads the leading number and ignores a unit after it, so "48px" gives 48. A percentage, a value
// not above zero or text without a number gives nothing, which makes DeclaredSize turn to the
// viewBox.
std::optional<float> Length(const std::optional<std::string>& value) {
  if (!value || value->find('%') != std::string::npos) return std::nullopt;
  char* end = nullptr;
  float v = std::strtof(value->c_str(), &end);
  if (end == value->c_str() || v <= 0) return std::nullopt;
  return v;
}

// Commas are turned into spaces first, as a viewBox may use either: "0,0,100,50" gives 100 x 50.
// Fewer than four numbers, or a side not above zero, gives nothing.
std::optional<Vec2> ViewBoxSize(const std::string& tag) {
  auto vb = Attribute(tag, "viewBox");
  if (!vb) return std::nullopt;
  std::string s = *vb;
  std::replace(s.begin(), s.end(), ',', ' ');
  std::istringstream in(s);
  float x, y, w, h;
  if (!(in >> x >> y >> w >> h) || w <= 0 || h <= 0) return std::nullopt;
  return Vec2{w, h};
}

}  // namespace

namespace {
std::optional<Vec2> DeclaredSize(const std::string& text) {
  auto span = RootTag(text);
  if (!span) return std::nullopt;
  std::string tag = text.substr(span->first, span->second - span->first);
  auto w = Length(Attribute(tag, "width")), h = Length(Attribute(tag, "height"));
  if (w && h) return Vec2{*w, *h};
  auto vb = ViewBoxSize(tag);
  if (!vb) return std::nullopt;
  // One side alone takes the other from the viewBox's aspect: width 200 with a 100 x 50 viewBox
  // gives a height of 200 * 50 / 100 = 100.
  if (w) return Vec2{*w, *w * vb->y / vb->x};
  if (h) return Vec2{*h * vb->x / vb->y, *h};
  return vb;
}
}  // namespace

std::optional<Vec2> SvgNaturalSize(const std::string& text) {
  // A picture is drawn at this size at least once: a size that is no size, or one past any
  // screen, would be a hole or an allocation of gigabytes.
  constexpr float kLargest = 8192;
  auto size = DeclaredSize(text);
  // The ranges are tested negated so that a NaN fails them: strtof accepts "nan", and the v <= 0
  // test in Length lets it through.
  if (!size || !(size->x > 0 && size->x <= kLargest) || !(size->y > 0 && size->y <= kLargest)) return std::nullopt;
  return size;
}

std::string SvgAtSize(const std::string& text, int width, int height) {
  auto span = RootTag(text);
  auto natural = SvgNaturalSize(text);
  if (!span || !natural) return text;
  std::string tag = text.substr(span->first, span->second - span->first);
  const bool hadViewBox = ViewBoxSize(tag).has_value();
  // The old values must go before new ones are added, since XML forbids the same attribute twice
  // in one tag. Each search runs on the tag as already shortened, so its offsets are current.
  for (const char* name : {"width", "height", "preserveAspectRatio"}) {
    size_t b, e;
    if (Attribute(tag, name, &b, &e)) tag.erase(b, e - b);
  }
  std::string extra = " width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height) +
                      "\" preserveAspectRatio=\"none\"";
  // Without a viewBox the drawing's own coordinates are its pixels; keep that mapping.
  if (!hadViewBox)
    extra += " viewBox=\"0 0 " + std::to_string(natural->x) + " " + std::to_string(natural->y) + "\"";
  // Offset 4 is just past "<svg", and the added text begins with a space, so the name stays whole.
  tag.insert(4, extra);
  return text.substr(0, span->first) + tag + text.substr(span->second);
}

std::string SvgPart(const std::string& text, int fullWidth, int fullHeight, int x, int y, int width, int height) {
  auto span = RootTag(text);
  auto natural = SvgNaturalSize(text);
  if (!span || !natural || fullWidth <= 0 || fullHeight <= 0) return text;
  std::string tag = text.substr(span->first, span->second - span->first);
  const Vec2 box = ViewBoxSize(tag).value_or(*natural);
  float vx = 0, vy = 0;
  if (auto vb = Attribute(tag, "viewBox")) {
    std::string v = *vb;
    std::replace(v.begin(), v.end(), ',', ' ');
    std::istringstream in(v);
    in >> vx >> vy;
  }
  // The viewBox is removed too, because a new one is always written below; its origin and size
  // have been read by now.
  for (const char* name : {"width", "height", "preserveAspectRatio", "viewBox"}) {
    size_t b, e;
    if (Attribute(tag, name, &b, &e)) tag.erase(b, e - b);
  }
  // The view box cut down to the part: the same stretch, moved by whole pixels.
  const double kx = box.x / fullWidth, ky = box.y / fullHeight;
  // With a viewBox of 0 0 100 50 stretched to 200 x 100, kx and ky are 0.5, so the 60 x 40 part at
  // (50, 20) gets the viewBox 25 10 30 20. Ten digits, not the stream's usual six, keep rounding
  // from shifting the part.
  std::ostringstream extra;
  extra.precision(10);
  extra << " width=\"" << width << "\" height=\"" << height << "\" preserveAspectRatio=\"none\" viewBox=\""
        << vx + x * kx << " " << vy + y * ky << " " << width * kx << " " << height * ky << "\"";
  tag.insert(4, extra.str());
  return text.substr(0, span->first) + tag + text.substr(span->second);
}

std::string SvgTransformed(const std::string& text, int width, int height, Vec2 right, Vec2 down, int* boxWidth,
                           int* boxHeight) {
  auto span = RootTag(text);
  auto natural = SvgNaturalSize(text);
  // Searching from the end finds the outermost closing tag, so nested svg elements stay within the
  // copied content. When nothing closes after the root tag the result is empty, and boxWidth and
  // boxHeight are left untouched.
  const size_t close = text.rfind("</svg>");
  if (!span || !natural || close == std::string::npos || close < span->second) return {};
  const std::string tag = text.substr(span->first, span->second - span->first);
  float vx = 0, vy = 0, vw = natural->x, vh = natural->y;
  if (auto vb = Attribute(tag, "viewBox")) {
    std::string v = *vb;
    std::replace(v.begin(), v.end(), ',', ' ');
    std::istringstream in(v);
    float x, y, w, h;
    if (in >> x >> y >> w >> h && w > 0 && h > 0) vx = x, vy = y, vw = w, vh = h;
  }
  // Where the stretched picture's corners land; the box starts at their minimum.
  float minX = 0, minY = 0, maxX = 0, maxY = 0;
  // A 100 x 40 picture turned with right (0, 1) and down (-1, 0) has corners from (-40, 0) to (0,
  // 100), so its box is 40 x 100 and the content is moved 40 to the right. The small amount taken
  // off before rounding up keeps float noise from adding a pixel.
  for (Vec2 c : {Vec2{0, 0}, Vec2{1, 0}, Vec2{0, 1}, Vec2{1, 1}}) {
    Vec2 p = right * (c.x * width) + down * (c.y * height);
    minX = std::min(minX, p.x), minY = std::min(minY, p.y), maxX = std::max(maxX, p.x), maxY = std::max(maxY, p.y);
  }
  *boxWidth = std::max(1, static_cast<int>(std::ceil(maxX - minX - 1e-3f)));
  *boxHeight = std::max(1, static_cast<int>(std::ceil(maxY - minY - 1e-3f)));
  // The transforms apply from right to left: the view box origin moves to zero, the drawing is
  // scaled to width x height, the matrix turns it, and the last shift brings it into the box.
  std::ostringstream out;
  out << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << *boxWidth << "\" height=\"" << *boxHeight
      << "\" viewBox=\"0 0 " << *boxWidth << " " << *boxHeight << "\" preserveAspectRatio=\"none\">"
      << "<g transform=\"translate(" << -minX << " " << -minY << ") matrix(" << right.x << " " << right.y << " "
      << down.x << " " << down.y << " 0 0) scale(" << width / vw << " " << height / vh << ") translate(" << -vx
      << " " << -vy << ")\">" << text.substr(span->second, close - span->second) << "</g></svg>";
  return out.str();
}


std::string SvgWithPalette(const std::string& text, const SwapPalette& palette) {
  auto hex = [](char c) {
    return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
  };
  auto isWordChar = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_'; };
  // Writes the low 24 bits as six digits, highest first, leaving out the alpha: 0xff102030 becomes
  // "#102030".
  auto entryHex = [&](int red) {
    static const char* digits = "0123456789abcdef";
    const uint32_t c = palette.argb[red];
    std::string out = "#";
    for (int shift : {20, 16, 12, 8, 4, 0}) out += digits[(c >> shift) & 0xF];
    return out;
  };
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '#') {
      // #RRGGBB or #RGB standing alone; "url(#id)" and "href="#id"" name elements.
      size_t n = 0;
      while (i + 1 + n < text.size() && hex(text[i + 1 + n]) >= 0) ++n;
      // A word character after the digits means a longer name, not a colour: "#face-2" has four
      // hex digits, then a hyphen that rules it out.
      const bool alone = i + 1 + n >= text.size() || !isWordChar(text[i + 1 + n]);
      const bool reference = (i >= 4 && text.compare(i - 4, 4, "url(") == 0) ||
                             (i >= 1 && (text[i - 1] == '"' || text[i - 1] == '\'') && i >= 6 &&
                              text.compare(i - 6, 5, "href=") == 0);
      if (alone && !reference && (n == 6 || n == 3)) {
        // Only red picks the entry; green and blue are not looked at. A short digit is doubled by
        // the factor 17: "#a00" gives 10 * 17 = 170, the same as "#aa0000".
        const int red = n == 6 ? hex(text[i + 1]) * 16 + hex(text[i + 2]) : hex(text[i + 1]) * 17;
        if (palette.set[red]) {
          out += entryHex(red);
          i += 1 + n;
          continue;
        }
      }
      out += c;
      ++i;
      continue;
    }
    if (c == 'r' && text.compare(i, 4, "rgb(") == 0 && (i == 0 || !isWordChar(text[i - 1]))) {
      // rgb(r, g, b) with whole numbers.
      const size_t close = text.find(')', i);
      if (close != std::string::npos) {
        int r = -1;
        char* end = nullptr;
        const std::string inside = text.substr(i + 4, close - i - 4);
        const long v = std::strtol(inside.c_str(), &end, 10);
        // Only the first number is read. One followed by '%' or '.' is not a whole channel value,
        // so "rgb(50%, 0%, 0%)" is copied as it stands.
        if (end != inside.c_str() && *end != '%' && *end != '.' && v >= 0 && v <= 255) r = static_cast<int>(v);
        if (r >= 0 && palette.set[r]) {
          out += entryHex(r);
          i = close + 1;
          continue;
        }
      }
    }
    out += c;
    ++i;
  }
  return out;
}

}  // namespace engine
