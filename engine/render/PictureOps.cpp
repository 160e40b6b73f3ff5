#include "engine/render/PictureOps.h"

#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

SDL_Surface* TurnSurface(const SDL_Surface* src, Vec2 right, Vec2 down) {
  const int w = src->w, h = src->h;
  const float det = right.x * down.y - down.x * right.y;
  if (w <= 0 || h <= 0 || std::abs(det) < 1e-4f) return nullptr;
  // The box around the turned corners, as the SVG form draws it.
  float minX = 0, minY = 0, maxX = 0, maxY = 0;
  for (Vec2 c : {Vec2{0, 0}, Vec2{1, 0}, Vec2{0, 1}, Vec2{1, 1}}) {
    Vec2 p = right * (c.x * w) + down * (c.y * h);
    minX = std::min(minX, p.x), minY = std::min(minY, p.y), maxX = std::max(maxX, p.x), maxY = std::max(maxY, p.y);
  }
  const int bw = std::max(1, static_cast<int>(std::ceil(maxX - minX - 1e-3f)));
  const int bh = std::max(1, static_cast<int>(std::ceil(maxY - minY - 1e-3f)));
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, bw, bh, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!out) return nullptr;
  SDL_FillRect(out, nullptr, 0);
  // The picture with a transparent pixel all round, so the four pixels sampled around any point
  // within a pixel of it need no bounds checks.
  const int pw = w + 2;
  std::vector<uint32_t> padded(static_cast<size_t>(pw) * (h + 2), 0);
  for (int y = 0; y < h; ++y)
    std::memcpy(&padded[static_cast<size_t>(y + 1) * pw + 1], static_cast<const uint8_t*>(src->pixels) + y * src->pitch,
                static_cast<size_t>(w) * 4);
  // Each box pixel's centre taken back into the picture by the inverse matrix, in 16.16 fixed
  // point, shifted by one pixel for the padding and half a pixel to sample pixel centres.
  const double ux = down.y / det, uy = -down.x / det, vx = -right.y / det, vy = right.x / det;
  constexpr double kOne = 65536;
  const int32_t du = static_cast<int32_t>(std::lround(ux * kOne)), dv = static_cast<int32_t>(std::lround(vx * kOne));
  const uint32_t limitU = static_cast<uint32_t>(w + 1) << 16, limitV = static_cast<uint32_t>(h + 1) << 16;
  for (int y = 0; y < bh; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(out->pixels) + y * out->pitch);
    const double qx = 0.5 + minX, qy = y + 0.5 + minY;
    int32_t u = static_cast<int32_t>(std::lround((ux * qx + uy * qy + 0.5) * kOne));
    int32_t v = static_cast<int32_t>(std::lround((vx * qx + vy * qy + 0.5) * kOne));
    for (int x = 0; x < bw; ++x, u += du, v += dv) {
      if (static_cast<uint32_t>(u) >= limitU || static_cast<uint32_t>(v) >= limitV) continue;
      // Bilinear weights in 7 bits a side; colours weighted by alpha so a transparent
      // neighbour fades the edge instead of darkening it.
      const uint32_t fx = (static_cast<uint32_t>(u) >> 9) & 127, fy = (static_cast<uint32_t>(v) >> 9) & 127;
      const uint32_t* p0 = &padded[static_cast<size_t>(v >> 16) * pw + (u >> 16)];
      const uint32_t* p1 = p0 + pw;
      const uint32_t p[4] = {p0[0], p0[1], p1[0], p1[1]};
      const uint32_t k[4] = {(128 - fx) * (128 - fy), fx * (128 - fy), (128 - fx) * fy, fx * fy};
      if ((p[0] & p[1] & p[2] & p[3]) >> 24 == 0xFF) {
        uint32_t r = 0, g = 0, b = 0;
        for (int i = 0; i < 4; ++i) {
          r += k[i] * ((p[i] >> 16) & 0xFF), g += k[i] * ((p[i] >> 8) & 0xFF), b += k[i] * (p[i] & 0xFF);
        }
        row[x] = 0xFF000000u | ((r + 8192) >> 14) << 16 | ((g + 8192) >> 14) << 8 | ((b + 8192) >> 14);
        continue;
      }
      uint32_t a = 0, r = 0, g = 0, b = 0;
      for (int i = 0; i < 4; ++i) {
        const uint32_t wa = k[i] * (p[i] >> 24);
        a += wa, r += wa * ((p[i] >> 16) & 0xFF), g += wa * ((p[i] >> 8) & 0xFF), b += wa * (p[i] & 0xFF);
      }
      const uint32_t alpha = (a + 8192) >> 14;
      if (alpha == 0) continue;
      auto channel = [&](uint32_t c) { return std::min<uint32_t>(255, (c + a / 2) / a); };
      row[x] = alpha << 24 | channel(r) << 16 | channel(g) << 8 | channel(b);
    }
  }
  return out;
}

std::vector<OpaqueBand> FindOpaqueBands(const SDL_Surface* s) {
  const int w = s->w, h = s->h;
  std::vector<OpaqueBand> bands;
  if (w <= 0 || h <= 0) return bands;
  // The longest run of fully opaque pixels in each row.
  std::vector<std::pair<int, int>> runs(h, {0, 0});
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
    int start = 0;
    for (int x = 0; x <= w; ++x) {
      if (x < w && (row[x] >> 24) == 0xFF) continue;
      if (x - start > runs[y].second - runs[y].first) runs[y] = {start, x};
      start = x + 1;
    }
  }
  // Rows with the same run form a band; then neighbours merge while the pixels that merging
  // moves from copying to blending cost less than the extra copies would (a few hundred pixels'
  // worth each): the rink's round corners end up as a few bands, its middle as one.
  const int narrow = std::min(16, std::max(1, w / 4));
  for (auto& run : runs)
    if (run.second - run.first < narrow) run = {0, 0};
  for (int y = 0; y < h; ++y) {
    if (!bands.empty() && bands.back().left == runs[y].first && bands.back().right == runs[y].second) {
      bands.back().bottom = y + 1;
      continue;
    }
    bands.push_back({y, y + 1, runs[y].first, runs[y].second});
  }
  constexpr long kMergeCost = 1024;
  auto merged = [&](const OpaqueBand& a, const OpaqueBand& b) {
    OpaqueBand m{a.top, b.bottom, std::max(a.left, b.left), std::min(a.right, b.right)};
    if (m.right - m.left < narrow) m.left = m.right = 0;
    return m;
  };
  auto area = [](const OpaqueBand& b) { return static_cast<long>(b.right - b.left) * (b.bottom - b.top); };
  for (bool changed = true; changed;) {
    changed = false;
    for (size_t i = 0; i + 1 < bands.size();) {
      const OpaqueBand m = merged(bands[i], bands[i + 1]);
      if (area(bands[i]) + area(bands[i + 1]) - area(m) < kMergeCost) {
        bands[i] = m;
        bands.erase(bands.begin() + static_cast<long>(i) + 1);
        changed = true;
      } else {
        ++i;
      }
    }
  }
  return bands;
}

void CloseSeams(SDL_Surface* s) {
  // Where two shapes of a picture meet, the rasteriser leaves the shared edge a little short of
  // opaque (each shape covers part of the pixel): a faint seam the background shows through, and
  // a blend where a copy would do. Such pixels between opaque neighbours are made opaque.
  const int w = s->w, h = s->h;
  auto row = [&](int y) { return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch); };
  auto opaque = [](uint32_t p) { return (p >> 24) == 0xFF; };
  std::vector<uint8_t> mark(static_cast<size_t>(w) * h, 0);
  for (int y = 0; y < h; ++y) {
    uint32_t* r = row(y);
    for (int x = 0; x < w; ++x) {
      const uint32_t a = r[x] >> 24;
      if (a == 0xFF || a < 0x80) continue;
      const bool across = x > 0 && x + 1 < w && opaque(r[x - 1]) && opaque(r[x + 1]);
      const bool down = y > 0 && y + 1 < h && opaque(row(y - 1)[x]) && opaque(row(y + 1)[x]);
      if (a >= 0xFA || across || down) mark[static_cast<size_t>(y) * w + x] = 1;
    }
  }
  for (int y = 0; y < h; ++y) {
    uint32_t* r = row(y);
    for (int x = 0; x < w; ++x)
      if (mark[static_cast<size_t>(y) * w + x]) r[x] |= 0xFF000000u;
  }
}

void SwapPalette::Apply(SDL_Surface* s) const {
  for (int y = 0; y < s->h; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < s->w; ++x) {
      const uint32_t p = row[x];
      const uint32_t index = (p >> 16) & 0xFF;
      if (!set[index]) continue;
      const uint32_t c = argb[index];
      const uint32_t alpha = ((p >> 24) * (c >> 24) + 127) / 255;
      row[x] = (alpha << 24) | (c & 0xFFFFFF);
    }
  }
}

void Tint(SDL_Surface* s, SDL_Color tint) {
  for (int y = 0; y < s->h; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < s->w; ++x) {
      const uint32_t p = row[x];
      auto mul = [](uint32_t c, uint32_t k) { return (c * k + 127) / 255; };
      row[x] = (mul(p >> 24, tint.a) << 24) | (mul((p >> 16) & 0xFF, tint.r) << 16) |
               (mul((p >> 8) & 0xFF, tint.g) << 8) | mul(p & 0xFF, tint.b);
    }
  }
}

// Mirrors a 32-bit surface in place.
void MirrorSurface(SDL_Surface* s, int flip) {
  auto row = [s](int y) { return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch); };
  if (flip & SDL_FLIP_HORIZONTAL)
    for (int y = 0; y < s->h; ++y) std::reverse(row(y), row(y) + s->w);
  if (flip & SDL_FLIP_VERTICAL)
    for (int top = 0, bottom = s->h - 1; top < bottom; ++top, --bottom) std::swap_ranges(row(top), row(top) + s->w, row(bottom));
}

SDL_Surface* RasteriseSvg(const std::string& svg, int width, int height) {
  SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
  SDL_Surface* raw = rw ? IMG_LoadSizedSVG_RW(rw, width, height) : nullptr;
  if (rw) SDL_RWclose(rw);
  if (!raw) return nullptr;
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(raw);
  if (argb) CloseSeams(argb);
  return argb;
}

}  // namespace engine
