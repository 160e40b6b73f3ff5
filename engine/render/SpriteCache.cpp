#include "engine/render/SpriteCache.h"

#include <SDL2/SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/CacheEviction.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"

namespace engine {

// Rounds a size up so that close sizes share a bucket: exact up to 16, above that in steps of a
// sixteenth of the largest power of two not above it. For 101 that power is 64 and the step 4,
// giving 104, while 100 stays 100. The 1e-3 keeps a float such as 20.0005 from becoming 21.
int SizeBucket(float pixels) {
  int px = std::max(1, static_cast<int>(std::ceil(pixels - 1e-3f)));
  // Below 16 the step pow2 / 16 would come out as 0, and the last line would divide by it.
  if (px <= 16) return px;
  int pow2 = 1;
  while (pow2 * 2 <= px) pow2 *= 2;
  int step = pow2 / 16;
  return (px + step - 1) / step * step;
}

// A texture's address can be reused after it is destroyed, a serial is not. Mirrored keys its
// copies by serial, so a new texture cannot pick up the mirror of an old one.
uint64_t NextTextureSerial() {
  static std::atomic<uint64_t> next{1};
  return next++;
}

// Bands are null when Variant has baked in a see-through tint, and such a picture counts as not
// opaque.
bool SpriteTexture::Opaque() const {
  return bands && bands->size() == 1 && bands->front().left == 0 && bands->front().right == width &&
         bands->front().bottom == height && height > 0;
}

// Right and bottom are exclusive: a band from 2 to 10 across and 0 to 5 down adds 8 * 5 = 40.
// Without bands the area is 0.
long SpriteTexture::OpaqueArea() const {
  long area = 0;
  if (bands)
    for (const OpaqueBand& b : *bands) area += static_cast<long>(b.right - b.left) * (b.bottom - b.top);
  return area;
}

// The textures belong to renderer_, so the cache has to go while the renderer still exists.
SpriteCache::~SpriteCache() { Clear(); }

// Setting the same root again keeps everything. For a new one sources_ must be emptied too, as it
// remembers for each name whether a picture was found under the old root.
void SpriteCache::SetRoot(const std::filesystem::path& assetRoot) {
  if (assetRoot == root_) return;
  Clear();
  sources_.clear();
  root_ = assetRoot;
  source_ = AssetSource::At(root_);
}

// Frees what an entry owns and leaves it empty, for reuse or before it is erased. lastUsed,
// keepPixels, streak and the wanted size are not reset, so code that remakes an entry sets the
// ones it depends on.
void SpriteCache::Release(Entry& e) {
  if (e.tex.texture) SDL_DestroyTexture(e.tex.texture);
  for (auto& [key, tex] : e.variants)
    if (tex.texture) SDL_DestroyTexture(tex.texture);
  if (e.pixels) SDL_FreeSurface(e.pixels);
  e.tex = {};
  e.variants.clear();
  e.pixels = nullptr;
  e.svg.clear();
}

void SpriteCache::Clear() {
  // Pictures still being made were asked for what is going now.
  if (worker_) {
    // Finish comes before TakeDone so that jobs still under way are collected as well. Their
    // surfaces belong to whoever takes them and are freed here.
    worker_->Finish();
    for (RasterWorker::Done& d : worker_->TakeDone())
      if (d.argb) SDL_FreeSurface(d.argb);
  }
  wants_.clear();
  for (auto& [key, entry] : textures_) Release(entry);
  for (auto& [key, entry] : parts_) Release(entry);
  for (auto& [key, entry] : turned_) Release(entry);
  for (auto& [key, entry] : runtime_) Release(entry);
  for (auto& [key, entry] : mirrored_) Release(entry);
  // Uprights hold a bare surface and no texture, so they do not go through Release.
  for (auto& [key, u] : uprights_)
    if (u.pixels) SDL_FreeSurface(u.pixels);
  textures_.clear();
  parts_.clear();
  turned_.clear();
  uprights_.clear();
  runtime_.clear();
  mirrored_.clear();
  palettes_.clear();
}

// Looks a name up once and remembers the answer, also when nothing was found, so a missing picture
// is searched and warned about a single time. An SVG wins over a PNG of the same name. A PNG gets
// its one texture right here, while an SVG waits until Get or GetTurned knows a size.
SpriteCache::Source& SpriteCache::Find(const std::string& name) {
  auto it = sources_.find(name);
  if (it != sources_.end()) return it->second;
  Source& s = sources_[name];
  if (!source_) source_ = AssetSource::At(root_);
  const std::string png = "Sprites/" + name + ".png";
  if (auto text = source_->Read("Sprites/" + name + ".svg")) {
    s.svgText = std::move(*text);
    // An SVG that declares no size counts as not found, and the PNG of that name is not tried in
    // its place.
    auto natural = SvgNaturalSize(s.svgText);
    if (natural) {
      s.found = s.svg = true;
      s.natural = *natural;
    } else {
      LogWarning("Sprite '" + name + "': the SVG declares no size");
    }
  } else if (SDL_RWops* rw = source_->OpenRW(png)) {
    s.png = png;
    // The 1 makes IMG_Load_RW close the stream, whether or not the picture loads.
    if (SDL_Surface* surface = IMG_Load_RW(rw, 1)) {
      s.found = true;
      s.natural = {static_cast<float>(surface->w), static_cast<float>(surface->h)};
      ++rasterisations_;
      // Size 0, 0 marks a PNG's entry. SizeBucket gives at least 1, so no SVG entry can have this
      // key, and both EndFrame and StandIn rely on that to pass PNGs over.
      Entry& e = textures_[{name, 0, 0}];
      Upload(surface, &e);
      e.lastUsed = frame_;
      SDL_FreeSurface(surface);
    } else {
      LogWarning("Sprite '" + name + "': " + IMG_GetError());
    }
  } else {
    LogWarning("No sprite '" + name + "' under " + (root_ / "Sprites").string());
  }
  return s;
}

// For a PNG the first call also decodes the file and makes its texture, since the size is only
// known from the loaded surface.
std::optional<Vec2> SpriteCache::NaturalSize(const std::string& name) {
  Source& s = Find(name);
  if (!s.found) return std::nullopt;
  return s.natural;
}

// Makes the entry's texture from `surface`, which stays the caller's to free although its pixels
// may have been rewritten. keepPixels has to be set beforehand, as it decides whether the ARGB
// pixels stay with the entry. If the conversion fails the entry is left without a texture.
void SpriteCache::Upload(SDL_Surface* surface, Entry* into, bool closeSeams) {
  // The texture takes a copy. Unless the pixels are kept, the caller's surface (freed right
  // after) is turned to ARGB in place rather than copied: a large picture is then held twice at
  // once, not three times.
  SDL_Surface* rgba = nullptr;
  // Kept pixels must outlive the caller's surface, so they always take the converting path below,
  // which makes a surface with memory of its own.
  if (!into->keepPixels && surface->format->format == SDL_PIXELFORMAT_ABGR8888 && !SDL_MUSTLOCK(surface))
    rgba = SDL_CreateRGBSurfaceWithFormatFrom(surface->pixels, surface->w, surface->h, 32, surface->pitch,
                                              SDL_PIXELFORMAT_ARGB8888);
  if (rgba) {
    for (int y = 0; y < rgba->h; ++y) {
      // Rows are found by pitch, as a row may be padded beyond its w * 4 bytes.
      auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(rgba->pixels) + y * rgba->pitch);
      for (int x = 0; x < rgba->w; ++x) {
        const uint32_t p = row[x];  // alpha, blue, green, red from the top byte down
        // Alpha and green stay, red and blue change places: 0x80332211 becomes 0x80112233.
        row[x] = (p & 0xFF00FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16);
      }
    }
  } else {
    rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
  }
  if (!rgba) return;
  // Done before MakeTexture, so that the texture, its opaque bands and any kept pixels all come
  // from the same picture.
  if (closeSeams) CloseSeams(rgba);
  MakeTexture(rgba, &into->tex);
  // Kept pixels now belong to the entry and Release frees them. Otherwise the surface goes; if it
  // was the in-place wrapper, the pixel memory remains with the caller's surface.
  if (into->keepPixels) into->pixels = rgba;
  else SDL_FreeSurface(rgba);
}

// The smallest rectangle around all pixels whose alpha is not 0. With such pixels in columns 3 to
// 7, x is 3 and the width 7 - 3 + 1 = 5.
SDL_Rect VisibleBounds(const SDL_Surface* argb) {
  int x0 = argb->w, y0 = argb->h, x1 = -1, y1 = -1;
  for (int y = 0; y < argb->h; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) + y * argb->pitch);
    for (int x = 0; x < argb->w; ++x)
      if (row[x] >> 24) {
        x0 = std::min(x0, x), x1 = std::max(x1, x);
        y0 = std::min(y0, y), y1 = std::max(y1, y);
      }
  }
  // x1 is still -1 when no pixel had any alpha, and the result is then an empty rectangle.
  if (x1 < 0) return {};
  return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

// Fills `t` from `argb`, which the caller still has to free. Bands already measured by the worker
// are moved in, otherwise they are found here. When SDL cannot make the texture, `t` has a size
// but a null texture, so callers test the texture and not the size. An older texture in `t` is
// overwritten, not destroyed: release the entry first.
void SpriteCache::MakeTexture(SDL_Surface* argb, SpriteTexture* t, std::vector<OpaqueBand>* bands) {
  t->width = argb->w;
  t->height = argb->h;
  t->bands = std::make_shared<const std::vector<OpaqueBand>>(bands ? std::move(*bands) : FindOpaqueBands(argb));
  if (measureVisible_) t->visible = VisibleBounds(argb);
  t->texture = SDL_CreateTextureFromSurface(renderer_, argb);
  t->serial = NextTextureSerial();
  if (t->texture) {
    SDL_SetTextureBlendMode(t->texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t->texture, SDL_ScaleModeLinear);
  } else {
    LogWarning(std::string("Could not make a texture: ") + SDL_GetError());
  }
}

// Reads a swap table from the first pixels of its texture, at most 256: pixel i becomes entry i
// unless its four bytes are all 0, which leaves that entry unset. A table with nothing set yields
// null and is treated as no table. The pointer leads into palettes_ and lasts only until that
// entry is read again, evicted or cleared.
const SwapPalette* SpriteCache::Palette(const Texture2D* swap) {
  if (!swap) return nullptr;
  PaletteEntry& e = palettes_[swap->Id()];
  e.lastUsed = frame_;
  // Read again only after the table's version has moved on. Version 0 is not taken as up to date,
  // so a table at 0 is read on each call.
  if (e.version != swap->Version() || e.version == 0) {
    e.version = swap->Version();
    e.any = false;
    e.palette = {};
    const std::vector<uint8_t>& px = swap->AppliedPixels();
    const int n = std::min(256, swap->Width());
    for (int i = 0; i < n; ++i) {
      const uint8_t* c = &px[static_cast<size_t>(i) * 4];
      if (c[0] == 0 && c[1] == 0 && c[2] == 0 && c[3] == 0) continue;
      e.palette.set[i] = true;
      // Bytes 255, 128, 0, 255 become 0xFFFF8000, the ARGB order the cached surfaces use.
      e.palette.argb[i] = (static_cast<uint32_t>(c[3]) << 24) | (c[0] << 16) | (c[1] << 8) | c[2];
      e.palette.translucent = e.palette.translucent || c[3] != 255;
      e.any = true;
    }
  }
  return e.any ? &e.palette : nullptr;
}

namespace {

// ARGB like the surfaces: red 255, green 128, blue 0 at alpha 64 packs to 0x40FF8000. Opaque white
// packs to 0xFFFFFFFF, which the cache keys and tests read as no tint.
static uint32_t PackTint(SDL_Color tint) {
  return (static_cast<uint32_t>(tint.a) << 24) | (tint.r << 16) | (tint.g << 8) | tint.b;
}

// A palette an SVG can take in its colours: every set entry opaque.
bool SvgCanTake(const SwapPalette* palette, const std::string& svg) {
  // PNG and runtime entries have no SVG text, so they are recoloured by pixel.
  return palette && !palette->translucent && !svg.empty();
}

}  // namespace

// Whether this look can only be made from pixels in memory. A table the SVG can take needs none,
// even together with a tint, because Variant then rasterises a fresh copy and tints that one.
bool SpriteCache::WantsPixels(const std::string& svg, SDL_Color tint, const Texture2D* swap) {
  const SwapPalette* palette = Palette(swap);
  if (SvgCanTake(palette, svg)) return false;
  return palette || (bakeTints_ && PackTint(tint) != 0xFFFFFFFFu);
}

// An entry first drawn plain did not keep its pixels after the upload. True here tells the caller
// to make it again with keepPixels set before calling Variant.
bool SpriteCache::NeedsPixels(const Entry& e, SDL_Color tint, const Texture2D* swap) {
  return !e.pixels && WantsPixels(e.svg, tint, swap);
}

// Gives the entry's picture with table and tint baked in, making the copy on first use and storing
// it in e.variants. Whenever a copy cannot be made, the plain texture is returned, so there is
// still something to draw. The copies belong to the entry and go with it in Release.
SpriteTexture SpriteCache::Variant(Entry& e, SDL_Color tint, const Texture2D* swap) {
  const SwapPalette* palette = Palette(swap);
  VariantKey key;
  if (bakeTints_) key.tint = PackTint(tint);
  if (palette) key.table = swap->Id(), key.tableVersion = swap->Version();
  const bool fromSvg = SvgCanTake(palette, e.svg);
  // The plain texture serves when there is nothing to bake, nothing to bake from, or no texture to
  // begin with.
  if ((key.tint == 0xFFFFFFFFu && !palette) || (!e.pixels && !fromSvg) || !e.tex.texture) return e.tex;
  for (size_t i = 0; i < e.variants.size(); ++i)
    if (e.variants[i].first == key) {
      // A hit moves to the front, since trimming takes copies from the back. It trades places with
      // the front one, so the order follows use only roughly.
      if (i > 0) std::swap(e.variants[i], e.variants[0]);
      return e.variants[0].second;
    }
  SDL_Surface* copy = nullptr;
  if (fromSvg) {
    // e.svg is the text this entry was made from, for a part the cut-out one, so at the entry's
    // own size the copy lines up with the plain texture.
    if (SDL_Surface* raw = RasteriseSurface("(recoloured)", SvgWithPalette(e.svg, *palette), e.tex.width, e.tex.height)) {
      copy = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
      SDL_FreeSurface(raw);
      if (copy) CloseSeams(copy);
    }
  } else {
    copy = SDL_ConvertSurfaceFormat(e.pixels, SDL_PIXELFORMAT_ARGB8888, 0);
    if (copy && palette) palette->Apply(copy);
  }
  if (!copy) return e.tex;
  ++variantsMade_;
  // The table reads the picture's own colours, so it went before the tint.
  if (key.tint != 0xFFFFFFFFu) Tint(copy, tint);
  // Starting from the plain texture carries over its size, its visible bounds and, for a part, its
  // place in the full picture.
  SpriteTexture t = e.tex;
  // A tint with alpha below 255 leaves no pixel opaque, so the bands go. A table with translucent
  // entries may have changed which pixels are opaque, so they are measured again.
  if (key.tint != 0xFFFFFFFFu && tint.a != 255) t.bands.reset();
  else if (palette && palette->translucent) t.bands = std::make_shared<const std::vector<OpaqueBand>>(FindOpaqueBands(copy));
  t.texture = SDL_CreateTextureFromSurface(renderer_, copy);
  t.serial = NextTextureSerial();
  SDL_FreeSurface(copy);
  if (!t.texture) return e.tex;
  SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
  // GetRuntime may have set the plain texture to nearest scaling, and the copy has to scale the
  // same way.
  SDL_ScaleMode mode = SDL_ScaleModeLinear;
  if (e.tex.texture) SDL_GetTextureScaleMode(e.tex.texture, &mode);
  SDL_SetTextureScaleMode(t.texture, mode);
  // A new upload of a table replaces the copies made from its earlier ones.
  auto stale = [&](const std::pair<VariantKey, SpriteTexture>& v) {
    const bool old = palette && v.first.table == key.table && v.first.tableVersion != key.tableVersion;
    if (old && v.second.texture) SDL_DestroyTexture(v.second.texture);
    return old;
  };
  e.variants.erase(std::remove_if(e.variants.begin(), e.variants.end(), stale), e.variants.end());
  // Small pictures keep many (the path preview's dots cycle through seven fades every frame),
  // large ones a few (a pressed button, a fade's last steps); older ones go.
  constexpr long kPixelsKept = 1 << 20;
  // A 256 x 256 picture has 65536 pixels and keeps 16 copies, 300 x 300 keeps 1048576 / 90000 =
  // 11, and from 512 x 512 upwards it is 4.
  const long pixels = std::max(1L, static_cast<long>(e.tex.width) * e.tex.height);
  const size_t kept = static_cast<size_t>(std::clamp(kPixelsKept / pixels, 4L, 16L));
  // Room is made before the insert, so the list never grows past `kept`.
  while (e.variants.size() >= kept) {
    if (e.variants.back().second.texture) SDL_DestroyTexture(e.variants.back().second.texture);
    e.variants.pop_back();
  }
  e.variants.insert(e.variants.begin(), {key, t});
  return t;
}

// The caller owns the returned surface; on failure it gets null and a warning is logged. Only
// successes are counted.
SDL_Surface* SpriteCache::RasteriseSurface(const std::string& name, const std::string& svg, int width, int height) {
  SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
  SDL_Surface* surface = rw ? IMG_LoadSizedSVG_RW(rw, width, height) : nullptr;
  // IMG_LoadSizedSVG_RW does not close the stream, unlike the PNG load in Find.
  if (rw) SDL_RWclose(rw);
  if (!surface) {
    LogWarning("Sprite '" + name + "' did not rasterise: " + IMG_GetError());
    return nullptr;
  }
  ++rasterisations_;
  return surface;
}

// The entry must be new or released, or its old texture would be lost without being destroyed. The
// SVG text is stored even if rasterising fails, and Variant later recolours from it.
void SpriteCache::Rasterise(const std::string& name, const std::string& svg, int width, int height, Entry* into) {
  into->svg = svg;
  SDL_Surface* surface = RasteriseSurface(name, svg, width, height);
  if (!surface) return;
  Upload(surface, into);
  SDL_FreeSurface(surface);
}

namespace {

// Pictures above this many pixels are rasterised in parts when much of them is out of sight.
constexpr float kPartFrom = 1 << 20;
// The longest side a close-up's full picture is counted as; Get shrinks the visible rectangle by
// the same factor.
constexpr float kPartMax = 16384;

// The part of a width x height picture to rasterise for `visible`: it and a sixteenth of its
// size on each side, within the picture, on whole pixels.
SDL_FRect Around(const SDL_FRect& visible, float width, float height) {
  // Visible {100, 0, 320, 160} of a 2000 x 1000 picture has margins of 20 and 10. The left edge
  // moves to 80, the top stays clamped at 0, and the part is {80, 0, 360, 170}.
  const float mx = visible.w / 16, my = visible.h / 16;
  const float x0 = std::floor(std::clamp(visible.x - mx, 0.f, width));
  const float y0 = std::floor(std::clamp(visible.y - my, 0.f, height));
  const float x1 = std::ceil(std::clamp(visible.x + visible.w + mx, 0.f, width));
  const float y1 = std::ceil(std::clamp(visible.y + visible.h + my, 0.f, height));
  // A visible rectangle wholly outside the picture clamps both ends to the same edge; the part is
  // still at least one pixel wide and high.
  return {x0, y0, std::max(1.f, x1 - x0), std::max(1.f, y1 - y0)};
}

// Whether a part held at its own full size covers `visible` of the picture drawn width x height.
bool Holds(const SpriteTexture& t, int width, int height, const SDL_FRect& visible) {
  if (!t.texture || t.fullWidth <= 0 || t.fullHeight <= 0) return false;
  // `visible` is measured in the picture as drawn, the part in the size it was made for. With a
  // part made at full width 2000 and a picture drawn 1000 wide, kx is 2 and a visible x of 100 is
  // compared as 200.
  const float kx = static_cast<float>(t.fullWidth) / width, ky = static_cast<float>(t.fullHeight) / height;
  constexpr float kSlack = 0.01f;
  return visible.x * kx >= t.partX - kSlack && visible.y * ky >= t.partY - kSlack &&
         (visible.x + visible.w) * kx <= t.partX + t.width + kSlack &&
         (visible.y + visible.h) * ky <= t.partY + t.height + kSlack;
}

}  // namespace

// Draws a close-up from a texture that covers only some of the picture. `visible` is in pixels of
// the w x h picture, and the result's fullWidth, fullHeight, partX and partY say where the texture
// lies in it. One bucket may hold several parts, told apart by the last field of the key.
SpriteTexture SpriteCache::GetPart(const std::string& name, const Source& s, int w, int h, const SDL_FRect& visible,
                                   SDL_Color tint, const Texture2D* swap) {
  w = std::max(1, w), h = std::max(1, h);
  const int bw = SizeBucket(static_cast<float>(w)), bh = SizeBucket(static_cast<float>(h));
  // The bucket's slot that holds what shows; else the one drawn longest ago, unless that was
  // this frame (another copy of the picture showing another part of it): then a new slot.
  // One at this very size first: a sharp one made after a zoom sits beside the one it replaces.
  Entry* held = nullptr;
  Entry* spare = nullptr;
  int slots = 0;
  // The map is ordered by name, then bucket, then slot, so the bucket's parts lie side by side and
  // the walk ends at the first key that differs.
  for (auto it = parts_.lower_bound({name, bw, bh, 0});
       it != parts_.end() && std::get<0>(it->first) == name && std::get<1>(it->first) == bw &&
       std::get<2>(it->first) == bh;
       ++it, ++slots) {
    Entry& e = it->second;
    if (Holds(e.tex, w, h, visible)) {
      if (!held || (e.tex.fullWidth == w && e.tex.fullHeight == h)) held = &e;
      continue;
    }
    if (e.lastUsed < frame_ && (!spare || e.lastUsed < spare->lastUsed)) spare = &e;
  }
  const WantKey want{WantKind::Part, name, bw, bh, 0, 0};
  // Handed to Ask as a function, so the SVG is only cut once the size has settled and not on every
  // frame.
  auto wanted = [&] {
    Want x;
    const SDL_FRect part = Around(visible, static_cast<float>(w), static_cast<float>(h));
    x.part = {static_cast<int>(part.x), static_cast<int>(part.y), static_cast<int>(part.w), static_cast<int>(part.h)};
    x.svg = SvgPart(s.svgText, w, h, x.part.x, x.part.y, x.part.w, x.part.h);
    return x;
  };
  if (deferred_ && (!held || held->tex.fullWidth != w || held->tex.fullHeight != h)) {
    // Another size stands in (scaled) until this one has settled and been made.
    Entry* standIn = held ? held : StandIn(name, w, h, &visible);
    // Without a result nothing held can stand in for this look, and the part is made at once
    // below.
    if (auto t = DrawnByStandIn(standIn, want, w, h, wanted, tint, swap)) return *t;
  }
  auto make = [&](Entry& e) {
    const SDL_FRect part = Around(visible, static_cast<float>(w), static_cast<float>(h));
    const int x = static_cast<int>(part.x), y = static_cast<int>(part.y);
    const int pw = static_cast<int>(part.w), ph = static_cast<int>(part.h);
    // Release empties e.tex, so the full size and origin are set after rasterising; Holds needs
    // them to tell what the part covers. keepPixels is set before, because Upload reads it.
    Release(e);
    e.keepPixels = WantsPixels(s.svgText, tint, swap);
    e.streak = 0;
    Rasterise(name, SvgPart(s.svgText, w, h, x, y, pw, ph), pw, ph, &e);
    e.tex.fullWidth = w, e.tex.fullHeight = h, e.tex.partX = x, e.tex.partY = y;
  };
  Entry* e = held;
  if (!e) {
    e = spare ? spare : &parts_[{name, bw, bh, slots}];
    make(*e);
  } else if (e->tex.fullWidth == w && e->tex.fullHeight == h) {
    e->streak = 0;
  } else {
    // As with whole pictures: a size other than the part's, asked for steadily, is made anew.
    constexpr int kSettled = 30;
    // While a zoom moves, the size differs from ask to ask, the streak restarts at 1 and the old
    // part goes on being scaled. The 30th ask in a row for one size makes it anew.
    if (e->wantW == w && e->wantH == h) ++e->streak;
    else e->wantW = w, e->wantH = h, e->streak = 1;
    if (e->streak >= kSettled) make(*e);
  }
  e->lastUsed = frame_;
  if (NeedsPixels(*e, tint, swap)) {
    // Made again at the part's own size and not at w x h, so its full size and origin stay true.
    // Both are copied first, as Release wipes them along with the SVG text.
    const SpriteTexture was = e->tex;
    const std::string svg = e->svg;
    Release(*e);
    e->keepPixels = true;
    Rasterise(name, svg, was.width, was.height, e);
    e->tex.fullWidth = was.fullWidth, e->tex.fullHeight = was.fullHeight;
    e->tex.partX = was.partX, e->tex.partY = was.partY;
  }
  return Variant(*e, tint, swap);
}

// `visible`, when given, is the part in sight, in pixels of the pixelWidth x pixelHeight picture.
// An unknown picture gives an empty texture. A PNG has one texture for all sizes, while an SVG is
// made near the size asked. Look changes are left to Variant at the end of each path.
SpriteTexture SpriteCache::Get(const std::string& name, float pixelWidth, float pixelHeight, SDL_Color tint,
                               const Texture2D* swap, const SDL_FRect* visible) {
  Source& s = Find(name);
  if (!s.found) return {};
  if (!s.svg) {
    auto it = textures_.find({name, 0, 0});
    if (it == textures_.end()) return {};
    Entry& e = it->second;
    e.lastUsed = frame_;
    if (NeedsPixels(e, tint, swap)) {
      SDL_RWops* rw = source_->OpenRW(s.png);
      // The old texture is released only after the file has been read again, so if that fails the
      // plain picture stays in use.
      if (SDL_Surface* surface = rw ? IMG_Load_RW(rw, 1) : nullptr) {
        Release(e);
        e.keepPixels = true;
        Upload(surface, &e);
        SDL_FreeSurface(surface);
      }
    }
    return Variant(e, tint, swap);
  }
  if (visible && pixelWidth * pixelHeight > kPartFrom) {
    // A close-up shows a little of a picture many times the screen's size: only that little
    // (and a margin, so a gliding camera does not need a new one every frame) is rasterised, at
    // full detail. Past kPartMax a side the picture is scaled up instead.
    const SDL_FRect around = Around(*visible, pixelWidth, pixelHeight);
    // With 4000 x 2000 pixels and the top left 2000 x 1000 in sight, the part is 2125 x 1063 and
    // well worth cutting out. With 3600 x 1800 in sight it is 3825 x 1913, and 1.25 times that
    // exceeds the whole, so the whole is made.
    if (pixelWidth * pixelHeight > 1.25f * around.w * around.h) {
      // At a width of 32768 kx is 0.5: the picture is taken as 16384 wide and a visible x of 10000
      // becomes 5000.
      const float kx = std::min(1.f, kPartMax / pixelWidth), ky = std::min(1.f, kPartMax / pixelHeight);
      const SDL_FRect seen{visible->x * kx, visible->y * ky, visible->w * kx, visible->h * ky};
      return GetPart(name, s, static_cast<int>(std::lround(pixelWidth * kx)),
                     static_cast<int>(std::lround(pixelHeight * ky)), seen, tint, swap);
    }
  }
  // Very large requests (a sprite stretched far past the screen) are capped; scaling up is fine then.
  constexpr float kMax = 4096;
  const int w = std::max(1, static_cast<int>(std::lround(std::clamp(pixelWidth, 1.f, kMax))));
  const int h = std::max(1, static_cast<int>(std::lround(std::clamp(pixelHeight, 1.f, kMax))));
  // The bucket chooses the slot, but the picture in it is made at exactly w x h. A slot can
  // therefore hold a size a few pixels off the one asked, which the streak below sorts out.
  auto key = std::make_tuple(name, SizeBucket(static_cast<float>(w)), SizeBucket(static_cast<float>(h)));
  auto it = textures_.find(key);
  const WantKey want{WantKind::Whole, name, std::get<1>(key), std::get<2>(key), 0, 0};
  auto wanted = [&] {
    Want x;
    x.svg = SvgAtSize(s.svgText, w, h);
    return x;
  };
  if (it == textures_.end() && deferred_) {
    // Another size stands in (scaled) until this one has settled and been made.
    const bool exact = w == std::lround(pixelWidth) && h == std::lround(pixelHeight);
    // When the size was capped above, `visible` is measured in a larger picture than w x h and
    // cannot be matched against parts, so only whole pictures are considered.
    Entry* standIn = StandIn(name, w, h, exact ? visible : nullptr);
    if (auto t = DrawnByStandIn(standIn, want, w, h, wanted, tint, swap)) return *t;
  }
  if (it == textures_.end()) {
    Entry& e = textures_[key];
    e.keepPixels = WantsPixels(s.svgText, tint, swap);
    Rasterise(name, SvgAtSize(s.svgText, w, h), w, h, &e);
    e.lastUsed = frame_;
    return Variant(e, tint, swap);
  }
  Entry& e = it->second;
  e.lastUsed = frame_;
  if (e.tex.width == w && e.tex.height == h) {
    e.streak = 0;
  } else {
    constexpr int kSettled = 30;
    // A sprite that keeps changing size within its bucket is drawn from the scaled texture at
    // hand, and each new size starts the count again.
    if (e.wantW == w && e.wantH == h) ++e.streak;
    else e.wantW = w, e.wantH = h, e.streak = 1;
    if (e.streak >= kSettled && deferred_) {
      // The entry goes on being drawn as it is until Install replaces it.
      Ask(want, w, h, wanted);
    } else if (e.streak >= kSettled) {
      Release(e);
      // keepPixels is left as it was, so an entry that needed pixels for a tint gets them again.
      Rasterise(name, SvgAtSize(s.svgText, w, h), w, h, &e);
      e.streak = 0;
    }
  }
  if (NeedsPixels(e, tint, swap)) {
    // Only the pixels are wanted, so the entry keeps its present size. The size asked is used when
    // the entry has none, as after a failed rasterisation.
    const int rw = e.tex.width > 0 ? e.tex.width : w, rh = e.tex.height > 0 ? e.tex.height : h;
    Release(e);
    e.keepPixels = true;
    Rasterise(name, SvgAtSize(s.svgText, rw, rh), rw, rh, &e);
  }
  return Variant(e, tint, swap);
}

// Gives the unturned picture as ARGB pixels with table and tint applied, or null when it cannot be
// made. The surface belongs to uprights_ and must not be freed by the caller. A non-null standIn
// allows another size to be returned in the meantime, and *standIn is then set.
const SDL_Surface* SpriteCache::Upright(const std::string& name, const Source& source, int w, int h, SDL_Color tint,
                                        const Texture2D* swap, bool* standIn) {
  const SwapPalette* palette = Palette(swap);
  UprightEntry& u =
      uprights_[{name, w, h, PackTint(tint), palette ? swap->Id() : 0, palette ? swap->Version() : 0}];
  u.lastUsed = frame_;
  if (u.pixels || u.failed) return u.pixels;
  // Tinted copies are made from a plain upright of this very size, never a stand-in.
  if (PackTint(tint) != 0xFFFFFFFFu) standIn = nullptr;
  u.failed = true;  // until it is made: a picture that does not rasterise is not tried every frame
  if (PackTint(tint) != 0xFFFFFFFFu) {
    // A tint (a fade, say) is a copy of the untinted pixels, not another rasterisation. The
    // table reads the picture's own colours, so it went first.
    const SDL_Surface* plain = Upright(name, source, w, h, kNoTint, swap, nullptr);
    if (!plain) return nullptr;
    UprightEntry& tinted = uprights_[{name, w, h, PackTint(tint), palette ? swap->Id() : 0, palette ? swap->Version() : 0}];
    tinted.pixels = SDL_ConvertSurfaceFormat(const_cast<SDL_Surface*>(plain), SDL_PIXELFORMAT_ARGB8888, 0);
    if (!tinted.pixels) return nullptr;
    Tint(tinted.pixels, tint);
    tinted.failed = false;
    return tinted.pixels;
  }
  // Recoloured as the upright copies are: in its SVG colours when the table allows, else by pixel.
  const bool fromSvg = SvgCanTake(palette, source.svgText);
  auto svgText = [&] { return fromSvg ? SvgWithPalette(SvgAtSize(source.svgText, w, h), *palette) : SvgAtSize(source.svgText, w, h); };
  const uint64_t table = palette ? swap->Id() : 0;
  const uint32_t tableVersion = palette ? swap->Version() : 0;
  if (deferred_ && standIn) {
    // The nearest size held of the same picture and table stands in until this one is made.
    const SDL_Surface* nearest = nullptr;
    double best = 0;
    // The name leads the key, so zeros in the other fields start the walk at this picture's first
    // upright.
    for (auto it = uprights_.lower_bound({name, 0, 0, 0, 0, 0}); it != uprights_.end() && std::get<0>(it->first) == name; ++it) {
      const auto& [n, uw, uh, packed, id, version] = it->first;
      if (!it->second.pixels || packed != 0xFFFFFFFFu || id != table || version != tableVersion) continue;
      // The logarithm makes halving and doubling equally far: for a width of 100, both 50 and 200
      // score 0.69.
      const double score = std::fabs(std::log(static_cast<double>(uw) / w));
      if (!nearest || score < best) nearest = it->second.pixels, best = score, it->second.lastUsed = frame_;
    }
    if (nearest) {
      // The entry added above is marked failed, and leaving it would make later calls return null.
      // `u` refers to it and must not be used after this.
      uprights_.erase({name, w, h, PackTint(tint), table, tableVersion});  // nothing made at this size yet
      *standIn = true;
      Ask({WantKind::Upright, name, w, h, table, tableVersion}, w, h, [&] {
        Want x;
        x.svg = svgText();
        // The worker only rasterises, so the table is copied into the want for Install to apply to
        // the finished pixels.
        if (palette && !fromSvg) x.palette = *palette;
        return x;
      });
      ++standIns_;
      return nearest;
    }
  }
  const std::string svg = svgText();
  SDL_Surface* raw = RasteriseSurface(name, svg, w, h);
  if (!raw) return nullptr;
  u.pixels = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(raw);
  if (!u.pixels) return nullptr;
  CloseSeams(u.pixels);
  if (palette && !fromSvg) palette->Apply(u.pixels);
  // Cleared last, so each early return above leaves the picture marked as failed.
  u.failed = false;
  return u.pixels;
}

// Gives a copy drawn turned, with one texture per exact size, pair of angles and look. w and h are
// the size before the turn.
SpriteTexture SpriteCache::GetTurned(const std::string& name, int w, int h, int rightDegrees, int downDegrees,
                                     SDL_Color tint, const Texture2D* swap) {
  Source& s = Find(name);
  if (!s.found || !s.svg || w <= 0 || h <= 0) return {};
  // When tints are not baked the key must not depend on them, or each step of a fade would make
  // another identical turned copy.
  if (!bakeTints_) tint = kNoTint;
  const SwapPalette* palette = Palette(swap);
  auto key = std::make_tuple(name, w, h, rightDegrees, downDegrees, PackTint(tint), palette ? swap->Id() : 0,
                             palette ? swap->Version() : 0u);
  // The upright picture comes per size bucket, as straight copies do, so a part that grows by a
  // pixel as it moves is not rasterised again; the turn scales it to the size asked.
  const int uw = SizeBucket(static_cast<float>(w)), uh = SizeBucket(static_cast<float>(h));
  auto it = turned_.find(key);
  if (it != turned_.end()) {
    Entry& made = it->second;
    made.lastUsed = frame_;
    // Turned from a stand-in: turned again once the upright of its own size is there.
    const auto upright = made.standIn ? uprights_.find({name, uw, uh, PackTint(tint), std::get<6>(key), std::get<7>(key)})
                                      : uprights_.end();
    if (upright == uprights_.end() || !upright->second.pixels) return made.tex;
    Release(made);
    turned_.erase(it);
  }
  // Table and tint are in the upright pixels already, so the turned copy is final.
  Entry& e = turned_[key];
  e.lastUsed = frame_;
  const SDL_Surface* upright = Upright(name, s, uw, uh, tint, swap, &e.standIn);
  // The empty entry stays in turned_, so while it is held the next call returns it at once and
  // does not try again.
  if (!upright) return {};
  // Rows run downwards, so 0 and 90 degrees give (1, 0) and (0, 1), the axes of an unturned
  // picture.
  auto unit = [](int degrees) {
    const float r = static_cast<float>(degrees) * kDegToRad;
    return Vec2{std::cos(r), std::sin(r)};
  };
  SDL_Surface* turned = TurnSurface(upright, unit(rightDegrees) * (static_cast<float>(w) / static_cast<float>(upright->w)),
                                    unit(downDegrees) * (static_cast<float>(h) / static_cast<float>(upright->h)));
  if (!turned) return {};
  ++turnsMade_;
  MakeTexture(turned, &e.tex);
  SDL_FreeSurface(turned);
  return e.tex;
}

// Pictures built by code are keyed by texture id and rectangle, so sprites over the same rectangle
// share one entry. The pixels are copied again when the texture's version has changed.
SpriteTexture SpriteCache::GetRuntime(const Sprite& sprite, SDL_Color tint, const Texture2D* swap) {
  const Texture2D& texture = sprite.Texture();
  const PixelRect& r = sprite.Rect();
  if (r.width <= 0 || r.height <= 0) return {};
  Entry& e = runtime_[{texture.Id(), r.x, r.y, r.width, r.height}];
  e.lastUsed = frame_;
  if (!e.tex.texture || e.version != texture.Version()) {
    Release(e);
    e.version = texture.Version();
    e.keepPixels = true;  // small, and made from these pixels anyway
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, r.width, r.height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return {};
    const std::vector<uint8_t>& px = texture.AppliedPixels();
    // A rectangle at x 8, y 4 of a texture 64 wide starts at byte (4 * 64 + 8) * 4 = 1056. This
    // reads without a bounds check and relies on the sprite's rectangle lying within its texture.
    for (int y = 0; y < r.height; ++y)
      std::memcpy(static_cast<uint8_t*>(surface->pixels) + static_cast<size_t>(y) * surface->pitch,
                  &px[(static_cast<size_t>(y + r.y) * texture.Width() + r.x) * 4], static_cast<size_t>(r.width) * 4);
    Upload(surface, &e, false);
    SDL_FreeSurface(surface);
    // Has to follow Upload, because MakeTexture sets linear scaling.
    if (e.tex.texture && texture.Filter() == TextureFilter::Point)
      SDL_SetTextureScaleMode(e.tex.texture, SDL_ScaleModeNearest);
  }
  return Variant(e, tint, swap);
}

// Gives a flipped copy of any cached texture, made once per serial and flip. With nothing to flip,
// or when reading the pixels back fails, `tex` itself is returned unflipped.
SpriteTexture SpriteCache::Mirrored(const SpriteTexture& tex, int flip) {
  flip &= SDL_FLIP_HORIZONTAL | SDL_FLIP_VERTICAL;
  if (!tex.texture || flip == SDL_FLIP_NONE || tex.width <= 0 || tex.height <= 0) return tex;
  Entry& e = mirrored_[{tex.serial, flip}];
  e.lastUsed = frame_;
  if (e.tex.texture) return e.tex;
  // A failed read-back is remembered, so it is not repeated every frame.
  if (e.failed) return tex;
  // A texture's pixels are read back by copying it as it is onto a scratch target.
  SDL_Surface* pixels = SDL_CreateRGBSurfaceWithFormat(0, tex.width, tex.height, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Texture* scratch =
      SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, tex.width, tex.height);
  // This may run in the middle of a frame, so the target and clip in force are noted here and put
  // back after the copy.
  SDL_Texture* target = SDL_GetRenderTarget(renderer_);
  SDL_Rect clip{};
  const bool clipped = SDL_RenderIsClipEnabled(renderer_);
  SDL_RenderGetClipRect(renderer_, &clip);
  bool read = false;
  if (pixels && scratch && SDL_SetRenderTarget(renderer_, scratch) == 0) {
    SDL_RenderSetClipRect(renderer_, nullptr);
    // Colour or alpha left on the texture by earlier drawing would end up in the copy. Without
    // blending, the pixels arrive with their own alpha instead of being mixed with the scratch
    // target.
    SDL_SetTextureColorMod(tex.texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex.texture, 255);
    SDL_SetTextureBlendMode(tex.texture, SDL_BLENDMODE_NONE);
    read = SDL_RenderCopy(renderer_, tex.texture, nullptr, nullptr) == 0 &&
           SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels->pixels, pixels->pitch) == 0;
    SDL_SetTextureBlendMode(tex.texture, SDL_BLENDMODE_BLEND);
    SDL_SetRenderTarget(renderer_, target);
    // Another texture as target comes back unclipped.
    SDL_RenderSetClipRect(renderer_, clipped ? &clip : nullptr);
  }
  if (scratch) SDL_DestroyTexture(scratch);
  if (read) {
    MirrorSurface(pixels, flip);
    MakeTexture(pixels, &e.tex);
    SDL_ScaleMode mode = SDL_ScaleModeLinear;
    SDL_GetTextureScaleMode(tex.texture, &mode);
    if (e.tex.texture) SDL_SetTextureScaleMode(e.tex.texture, mode);
    // Carried over as they are, so they still give the part's place in the unflipped picture.
    e.tex.fullWidth = tex.fullWidth, e.tex.fullHeight = tex.fullHeight;
    e.tex.partX = tex.partX, e.tex.partY = tex.partY;
  }
  if (pixels) SDL_FreeSurface(pixels);
  e.failed = !e.tex.texture;
  return e.tex.texture ? e.tex : tex;
}

namespace {
size_t SurfaceBytes(const SDL_Surface* s) { return s ? static_cast<size_t>(s->pitch) * s->h : 0; }
// Reckoned at four bytes a pixel from the size.
size_t TextureBytes(const SpriteTexture& t) { return t.texture ? static_cast<size_t>(t.width) * t.height * 4 : 0; }
}  // namespace

size_t SpriteCache::EntryBytes(const Entry& e) {
  size_t bytes = TextureBytes(e.tex) + SurfaceBytes(e.pixels);
  for (const auto& [key, tex] : e.variants) bytes += TextureBytes(tex);
  return bytes;
}

// Counts textures and surfaces only; SVG texts, swap tables and jobs with the worker are left out.
size_t SpriteCache::Bytes() const {
  size_t bytes = 0;
  for (const auto& [key, e] : textures_) bytes += EntryBytes(e);
  for (const auto& [key, e] : parts_) bytes += EntryBytes(e);
  for (const auto& [key, e] : turned_) bytes += EntryBytes(e);
  for (const auto& [key, e] : runtime_) bytes += EntryBytes(e);
  for (const auto& [key, e] : mirrored_) bytes += EntryBytes(e);
  for (const auto& [key, u] : uprights_) bytes += SurfaceBytes(u.pixels);
  return bytes;
}

// The budget grows in proportion to the output beyond kBudgetPixels: twice the pixels, twice the
// bytes. Smaller outputs keep the full budget_.
size_t SpriteCache::Budget() const {
  if (outputPixels_ <= kBudgetPixels) return budget_;
  return static_cast<size_t>(static_cast<double>(budget_) * static_cast<double>(outputPixels_) / kBudgetPixels);
}

void SpriteCache::EndFrame() {
  // Runs before frame_ moves on, so pictures installed now carry the ending frame's number and are
  // not evicted below.
  TakeSharpened();
  // Sizes a zoom passed through and no longer asks for.
  for (auto it = wants_.begin(); it != wants_.end();)
    it = !it->second.ticket && it->second.lastAsked < frame_ - 1 ? wants_.erase(it) : std::next(it);
  const long long now = frame_++;
  const size_t total = Bytes();
  const size_t budget = Budget();
  if (total <= budget) return;
  // The frames pictures were last drawn in, oldest first, with their bytes: everything last
  // drawn up to the cut-off frame goes, the cut-off being the newest that brings the total under.
  std::vector<std::pair<long long, size_t>> ages;
  auto note = [&](const auto& map) {
    for (const auto& [key, e] : map)
      if (e.lastUsed < now) ages.emplace_back(e.lastUsed, EntryBytes(e));
  };
  // PNG entries, with size 0 in the key, are never evicted: Find remembers the name as found and
  // would not load the file again. Their bytes still count in the total.
  for (const auto& [key, e] : textures_)
    if (std::get<1>(key) != 0 && e.lastUsed < now) ages.emplace_back(e.lastUsed, EntryBytes(e));
  note(parts_);
  note(turned_);
  note(runtime_);
  note(mirrored_);
  for (const auto& [key, u] : uprights_)
    if (u.lastUsed < now) ages.emplace_back(u.lastUsed, SurfaceBytes(u.pixels));
  const long long cut = EvictionCutoff(std::move(ages), total, budget);
  if (cut < 0) return;
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (std::get<1>(it->first) != 0 && it->second.lastUsed <= cut) {
      Release(it->second);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
  auto drop = [&](auto& map) {
    for (auto it = map.begin(); it != map.end();) {
      if (it->second.lastUsed <= cut) {
        Release(it->second);
        it = map.erase(it);
      } else {
        ++it;
      }
    }
  };
  drop(parts_);
  drop(turned_);
  drop(runtime_);
  drop(mirrored_);
  for (auto it = uprights_.begin(); it != uprights_.end();) {
    if (it->second.lastUsed <= cut) {
      if (it->second.pixels) SDL_FreeSurface(it->second.pixels);
      it = uprights_.erase(it);
    } else {
      ++it;
    }
  }
  // Tables add nothing to the byte count but go by the same cut-off, and are read again when next
  // used.
  for (auto it = palettes_.begin(); it != palettes_.end();)
    it = it->second.lastUsed <= cut ? palettes_.erase(it) : std::next(it);
}

// Collects every job already handed to the worker, without waiting for the next EndFrame. Sizes
// that have not settled have no job yet and are not affected.
void SpriteCache::FinishSharpening() {
  if (!worker_) return;
  worker_->Finish();
  TakeSharpened();
}

// Notes that a size is wanted and hands it to the worker once it has been asked for in
// kSettleFrames frames in a row. Returns true when a job is under way, so it has to be called in
// each frame the size is drawn.
bool SpriteCache::Ask(const WantKey& key, int w, int h, const std::function<Want()>& make) {
  Want& want = wants_[key];
  if (want.ticket) return true;
  // Several copies of a picture in one frame count as a single ask.
  if (want.lastAsked == frame_) return false;
  // Another size, or a frame without an ask, starts the count again at 1.
  if (want.w == w && want.h == h && want.lastAsked == frame_ - 1) ++want.streak;
  else want.w = w, want.h = h, want.streak = 1;
  want.lastAsked = frame_;
  if (want.streak < kSettleFrames) return false;
  Want made = make();
  made.w = w, made.h = h, made.streak = want.streak, made.lastAsked = frame_;
  const bool part = std::get<0>(key) == WantKind::Part;
  if (!worker_) worker_ = std::make_unique<RasterWorker>();
  // A part's SVG is already cut out, so it is rasterised at the part's size, while w and h stay
  // the full picture's size for Install.
  made.ticket = worker_->Submit(made.svg, part ? made.part.w : w, part ? made.part.h : h);
  want = std::move(made);
  return true;
}

void SpriteCache::TakeSharpened() {
  if (!worker_) return;
  for (RasterWorker::Done& done : worker_->TakeDone()) {
    // Clear may have dropped the want in the meantime; such a result finds no match and is only
    // freed.
    auto it = std::find_if(wants_.begin(), wants_.end(), [&](const auto& w) { return w.second.ticket == done.ticket; });
    if (it != wants_.end()) Install(it->first, it->second, done);
    // Install sets argb to null when it keeps the surface, so this frees only what is still ours.
    if (done.argb) SDL_FreeSurface(done.argb);
    if (it != wants_.end()) wants_.erase(it);
  }
}

// Puts a finished job where Get, GetPart or Upright will look for it. Uprights keep the surface
// itself, the others turn it into a texture. TakeSharpened erases the want afterwards, so after a
// failure the size can be asked for afresh.
void SpriteCache::Install(const WantKey& key, Want& want, RasterWorker::Done& done) {
  const auto& [kind, name, bw, bh, table, tableVersion] = key;
  if (!done.argb) {
    LogWarning("Sprite '" + name + "' did not rasterise: " + IMG_GetError());
    return;
  }
  ++rasterisations_;
  if (kind == WantKind::Upright) {
    UprightEntry& u = uprights_[{name, bw, bh, 0xFFFFFFFFu, table, tableVersion}];
    if (u.pixels) SDL_FreeSurface(u.pixels);
    // Set only when the SVG could not take the table in its own colours.
    if (want.palette) want.palette->Apply(done.argb);
    u.pixels = std::exchange(done.argb, nullptr);
    u.failed = false;
    u.lastUsed = frame_;
    return;
  }
  Entry* e = nullptr;
  if (kind == WantKind::Whole) {
    e = &textures_[{name, bw, bh}];
  } else {
    // A slot of the bucket not drawn from this frame, else a new one.
    int slots = 0;
    for (auto it = parts_.lower_bound({name, bw, bh, 0});
         it != parts_.end() && std::get<0>(it->first) == name && std::get<1>(it->first) == bw &&
         std::get<2>(it->first) == bh;
         ++it, ++slots)
      if (it->second.lastUsed < frame_ && (!e || it->second.lastUsed < e->lastUsed)) e = &it->second;
    if (!e) e = &parts_[{name, bw, bh, slots}];
  }
  // Also destroys the tinted and recoloured copies of the old picture, which would no longer match
  // the new size.
  Release(*e);
  // The worker's pixels are not kept. If a tint needs them later, NeedsPixels has the entry
  // rasterised again.
  e->keepPixels = false;
  e->streak = 0;
  e->failed = false;
  // After Release, which clears the text. Variant and GetPart recolour or remake the entry from
  // it.
  e->svg = std::move(want.svg);
  MakeTexture(done.argb, &e->tex, &done.bands);
  if (kind == WantKind::Part) {
    e->tex.fullWidth = want.w, e->tex.fullHeight = want.h;
    e->tex.partX = want.part.x, e->tex.partY = want.part.y;
  }
  e->lastUsed = frame_;
}

std::optional<SpriteTexture> SpriteCache::DrawnByStandIn(Entry* standIn, const WantKey& want, int w, int h,
                                                         const std::function<Want()>& make, SDL_Color tint,
                                                         const Texture2D* swap) {
  if (!standIn || NeedsPixels(*standIn, tint, swap)) return std::nullopt;
  Ask(want, w, h, make);
  standIn->lastUsed = frame_;
  ++standIns_;
  SpriteTexture t = Variant(*standIn, tint, swap);
  t.standIn = true;
  return t;
}

// Finds the held picture whose width is nearest to w, among whole ones and, when `visible` is
// given, parts that cover it. Null when nothing usable is held.
SpriteCache::Entry* SpriteCache::StandIn(const std::string& name, int w, int h, const SDL_FRect* visible) {
  Entry* best = nullptr;
  double bestScore = 0;
  auto consider = [&](Entry& e, int fullWidth) {
    if (!e.tex.texture || fullWidth <= 0) return;
    // For a width of 400, 300 scores 0.29 and 500 scores 0.22, so 500 is chosen.
    const double score = std::fabs(std::log(static_cast<double>(fullWidth) / w));
    if (!best || score < bestScore) best = &e, bestScore = score;
  };
  // Starting at width 1 skips a PNG entry, whose key has width 0.
  for (auto it = textures_.lower_bound({name, 1, 0}); it != textures_.end() && std::get<0>(it->first) == name; ++it)
    consider(it->second, it->second.tex.width);
  if (visible)
    for (auto it = parts_.lower_bound({name, 0, 0, 0}); it != parts_.end() && std::get<0>(it->first) == name; ++it)
      if (Holds(it->second.tex, w, h, *visible)) consider(it->second, it->second.tex.fullWidth);
  return best;
}

}  // namespace engine
