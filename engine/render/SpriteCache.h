#pragma once
// Sprite pictures by name, as textures at the pixel size they are drawn. An SVG is rasterised
// per size bucket (sizes within a few percent share one texture), so a zoom does not re-rasterise
// every frame and a small phone does not hold full-size pictures. A bucket's texture has the exact
// size first asked for, so a still picture is copied pixel for pixel; when a different size in the
// bucket has been asked for steadily (a zoom came to rest), it is rasterised again at that size.
// PNGs load once at their own size. Sprites made at run time are textures of their own pixels,
// made again when their texture is applied anew. A colour table (a material's swap texture)
// recolours a picture before it is scaled: an SVG in the colours it is drawn with (then
// rasterised, so smoothed edges blend the new colours), other pictures pixel by pixel. Each
// recoloured copy is kept per table upload, so a frame does not redo it and a new upload
// replaces it. Turned pictures are the upright picture (recoloured first) turned on the CPU with
// smoothed sampling: an animated figure turns its parts to a new degree most frames, and
// rasterising the SVG anew for each was the slow part of a frame.
//
// With sharpening deferred (the game's own drawing), a size not made yet of a picture already
// held at another size (every frame of a zoom asks for new ones) is drawn from the nearest size
// held, scaled; once the same size has been asked for a few frames running (the zoom settled),
// it is rasterised on a worker thread and replaces the stand-in when done.
#include <SDL2/SDL.h>

#include <array>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/AssetSource.h"
#include "engine/core/Math.h"
#include "engine/render/PictureOps.h"
#include "engine/render/RasterWorker.h"
#include "engine/render/SvgText.h"

namespace engine {

class Sprite;
class Texture2D;


struct SpriteTexture {
  SDL_Texture* texture = nullptr;
  int width = 0, height = 0;
  // The texture may hold only part of the picture rasterised at fullWidth x fullHeight (a
  // close-up shows a little of a picture many times the screen's size): its pixels start at
  // (partX, partY) of that. Zero full size: the texture is the whole picture.
  int fullWidth = 0, fullHeight = 0;
  int partX = 0, partY = 0;
  bool IsPart() const { return fullWidth > 0 && (fullWidth != width || fullHeight != height); }
  // Never the same for two textures made, so a drawing can tell a picture made again (at the same
  // address, maybe) from the one it drew before.
  uint64_t serial = 0;
  // Made at another size than asked: drawn stretched until the size asked is made.
  bool standIn = false;
  // Where its pixels are not transparent (zero size: none, or not measured).
  SDL_Rect visible{};
  // The picture's rows from top to bottom in bands, each with the columns that are fully opaque
  // all down the band: those may be copied without blending (most of the rink, whose corners
  // alone are round; a whole board). None: blend it all.
  std::shared_ptr<const std::vector<OpaqueBand>> bands;
  bool Opaque() const;
  long OpaqueArea() const;
};

// A fresh SpriteTexture::serial.
uint64_t NextTextureSerial();

// The smallest rectangle holding every pixel of a 32-bit ARGB surface that is not transparent.
SDL_Rect VisibleBounds(const SDL_Surface* argb);

// Sizes round up to a bucket: exact below 16 px, then steps of 1/16 of the size's power of two.
int SizeBucket(float pixels);


constexpr SDL_Color kNoTint{255, 255, 255, 255};



class SpriteCache {
 public:
  explicit SpriteCache(SDL_Renderer* renderer) : renderer_(renderer) {}
  ~SpriteCache();
  SpriteCache(const SpriteCache&) = delete;
  SpriteCache& operator=(const SpriteCache&) = delete;

  void SetRoot(const std::filesystem::path& assetRoot);
  // SDL's software blitter is several times slower when it tints while copying, so for it a
  // tinted picture is its own texture, made from the picture's pixels kept for that.
  void SetBakeTints(bool bake) { bakeTints_ = bake; }
  // From now on every texture made notes where its pixels are (SpriteTexture::visible): a layout
  // check wants it, ordinary frames need not pay for the scan.
  void MeasureVisible() { measureVisible_ = true; }
  bool BakesTints() const { return bakeTints_; }
  const std::filesystem::path& Root() const { return root_; }
  // Off (the default), every size asked for is made at once, as captures and tests want.
  void SetDeferredSharpening(bool deferred) { deferred_ = deferred; }
  bool DefersSharpening() const { return deferred_; }
  // Waits for the pictures being made and puts them in place.
  void FinishSharpening();
  // A size asked for this many frames running has settled and is made sharp.
  static constexpr int kSettleFrames = 6;

  // Natural size in source pixels; nullopt when there is no such sprite (warned once).
  std::optional<Vec2> NaturalSize(const std::string& name);
  // The picture for drawing at about this many output pixels; nullptr texture when missing.
  // The tint is baked in only when tints are baked (otherwise the drawing tints it); `swap` is a
  // colour table for its pixels, or nullptr. `visible`, when given, is the part of the picture
  // that shows, in pixels of the size asked (unmirrored): a picture much larger than that is
  // rasterised only around it, at full detail, and the texture says which part it holds.
  SpriteTexture Get(const std::string& name, float pixelWidth, float pixelHeight, SDL_Color tint = kNoTint,
                    const Texture2D* swap = nullptr, const SDL_FRect* visible = nullptr);
  // The picture at this size turned so its right and down edges point at these angles (degrees,
  // screen axes, clockwise), in its bounding box; SVGs only (nullptr texture otherwise).
  SpriteTexture GetTurned(const std::string& name, int pixelWidth, int pixelHeight, int rightDegrees,
                          int downDegrees, SDL_Color tint = kNoTint, const Texture2D* swap = nullptr);
  // A sprite made at run time, at its own pixel size (the drawing scales it), as last applied.
  SpriteTexture GetRuntime(const Sprite& sprite, SDL_Color tint = kNoTint, const Texture2D* swap = nullptr);
  // This texture mirrored (SDL_FLIP_HORIZONTAL and/or SDL_FLIP_VERTICAL), made once from its
  // pixels and kept like the pictures: SDL's software renderer mirrors a picture into fresh
  // memory on every draw, and cannot copy a mirrored one by opaque bands. The original itself
  // when it cannot be made.
  SpriteTexture Mirrored(const SpriteTexture& texture, int flip);
  // The table as drawing applies it; nullptr for none or one with no entry set.
  const SwapPalette* Palette(const Texture2D* swap);

  // Call once per frame: while the cache holds more than its budget, the pictures drawn longest
  // ago go (never one drawn this frame, nor a PNG's own pixels, which are read once).
  void EndFrame();
  void Clear();
  // Bytes of pixels held: textures, their recoloured copies and the pixels kept to make them.
  size_t Bytes() const;
  void SetByteBudget(size_t bytes) { budget_ = bytes; }
  // The budget is for an output of kBudgetPixels: a larger one draws every picture larger, so
  // the budget grows with its area (at 2160 x 3840 the budget at 1080 x 1920 evicted and
  // rasterised again pictures drawn every few frames).
  void SetOutputPixels(long pixels) { outputPixels_ = pixels; }
  size_t Budget() const;
  static constexpr long kBudgetPixels = 1080L * 1920;
  // A stage's pictures at 1080 x 1920 (about 12 MB, the rink half of it) and the turned copies
  // of a figure's parts through its idle animation, so a still stage evicts nothing; with what
  // the game holds besides (the screen, the static layer, texts, the world) within 64 MB.
  static constexpr size_t kDefaultBudget = 20u << 20;

  int Rasterisations() const { return rasterisations_; }
  size_t TextureCount() const {
    return textures_.size() + parts_.size() + turned_.size() + runtime_.size() + mirrored_.size();
  }
  // Turned copies made so far (each from the upright picture, not the SVG).
  int TurnsMade() const { return turnsMade_; }
  // Recoloured or tinted copies made so far.
  int VariantsMade() const { return variantsMade_; }
  // Draws served by a picture of another size, scaled, while the size asked for was not made.
  int StandIns() const { return standIns_; }

 private:
  struct Source {
    bool found = false;
    bool svg = false;
    std::string svgText;
    Vec2 natural{};
    std::string png;  // the PNG's name in the content, read again when its pixels are wanted
  };
  // A recoloured or tinted copy: by tint and by table (id and upload).
  struct VariantKey {
    uint32_t tint = 0xFFFFFFFFu;
    uint64_t table = 0;
    uint32_t tableVersion = 0;
    bool operator==(const VariantKey&) const = default;
  };
  struct Entry {
    SpriteTexture tex;
    // Kept to make tinted or recoloured copies from, once such a copy is asked for.
    SDL_Surface* pixels = nullptr;
    bool keepPixels = false;
    std::string svg;  // the text it was rasterised from (recoloured copies are rasterised again)
    std::vector<std::pair<VariantKey, SpriteTexture>> variants;  // most recent first
    long long lastUsed = 0;
    int wantW = 0, wantH = 0;  // a size other than the texture's asked for lately
    int streak = 0;            // how many times in a row
    uint32_t version = 0;      // of a runtime sprite's texture
    bool failed = false;       // could not be made: not tried again until it is evicted
    bool standIn = false;      // a turned copy made from an upright of another size
  };
  struct PaletteEntry {
    uint32_t version = 0;
    bool any = false;
    SwapPalette palette;
    long long lastUsed = 0;
  };
  // A size of a picture not made yet, asked for while another one stands in: made on the
  // worker once asked for kSettleFrames running. `part` is the part wanted (parts only).
  struct Want {
    int w = 0, h = 0;
    int streak = 0;
    long long lastAsked = -1;
    uint64_t ticket = 0;
    SDL_Rect part{};
    std::string svg;
    std::optional<SwapPalette> palette;  // applied to an upright's pixels once made
  };
  enum class WantKind { Whole, Part, Upright };
  using WantKey = std::tuple<WantKind, std::string, int, int, uint64_t, uint32_t>;
  // Notes that this size was asked for; true once it has settled and was handed to the worker.
  bool Ask(const WantKey& key, int w, int h, const std::function<Want()>& make);
  void TakeSharpened();
  void Install(const WantKey& key, Want& want, RasterWorker::Done& done);
  // The texture of this picture nearest the size asked that shows all of `visible` (of the
  // picture drawn w x h; nullptr: all of it), whole or a part; nullptr when none is held.
  Entry* StandIn(const std::string& name, int w, int h, const SDL_FRect* visible);
  // `standIn` drawn, scaled, in place of a size not made yet, which is asked for meanwhile; none
  // when there is no stand-in or it would need pixels it does not keep.
  std::optional<SpriteTexture> DrawnByStandIn(Entry* standIn, const WantKey& want, int w, int h,
                                              const std::function<Want()>& make, SDL_Color tint,
                                              const Texture2D* swap);
  void Rasterise(const std::string& name, const std::string& svg, int width, int height, Entry* into);
  // The part of a large picture around what shows, in a slot of its own per size bucket.
  SpriteTexture GetPart(const std::string& name, const Source& source, int width, int height,
                        const SDL_FRect& visible, SDL_Color tint, const Texture2D* swap);
  SDL_Surface* RasteriseSurface(const std::string& name, const std::string& svg, int width, int height);
  // The upright picture at this size with the table and a baked tint applied, as 32-bit ARGB, kept while turned
  // copies of it are drawn.
  // With sharpening deferred and `standIn` given, a plain upright of another size may come
  // instead (then *standIn is set) while this one is made.
  const SDL_Surface* Upright(const std::string& name, const Source& source, int width, int height, SDL_Color tint,
                             const Texture2D* swap, bool* standIn);
  void Upload(SDL_Surface* surface, Entry* into, bool closeSeams = true);
  // The texture and opaque bands of a 32-bit ARGB surface, which is left to the caller.
  void MakeTexture(SDL_Surface* argb, SpriteTexture* into, std::vector<OpaqueBand>* bands = nullptr);
  SpriteTexture Variant(Entry& entry, SDL_Color tint, const Texture2D* swap);
  // Whether a copy in this tint and table is made from the picture's pixels (kept for that)
  // rather than from its SVG. Entries drawn without their pixels kept get them once asked for
  // such a copy: most pictures are only ever drawn as they are.
  bool WantsPixels(const std::string& svg, SDL_Color tint, const Texture2D* swap);
  bool NeedsPixels(const Entry& entry, SDL_Color tint, const Texture2D* swap);
  static void Release(Entry& entry);
  static size_t EntryBytes(const Entry& entry);
  Source& Find(const std::string& name);

  SDL_Renderer* renderer_;
  std::filesystem::path root_;
  std::shared_ptr<const AssetSource> source_;
  std::unordered_map<std::string, Source> sources_;
  std::map<std::tuple<std::string, int, int>, Entry> textures_;
  // Parts of large pictures: name, size bucket and slot (two mirrored halves of one picture in
  // a close-up show different parts of it).
  std::map<std::tuple<std::string, int, int, int>, Entry> parts_;
  // Turned: name, size, right and down degrees, baked tint, table id and upload.
  std::map<std::tuple<std::string, int, int, int, int, uint32_t, uint64_t, uint32_t>, Entry> turned_;
  struct UprightEntry {
    SDL_Surface* pixels = nullptr;
    bool failed = false;
    long long lastUsed = 0;
  };
  std::map<std::tuple<std::string, int, int, uint32_t, uint64_t, uint32_t>, UprightEntry> uprights_;
  std::map<std::tuple<uint64_t, int, int, int, int>, Entry> runtime_;  // texture id, rectangle
  std::map<std::pair<uint64_t, int>, Entry> mirrored_;                 // original's serial, flip
  std::unordered_map<uint64_t, PaletteEntry> palettes_;                // by table texture id
  std::map<WantKey, Want> wants_;
  std::unique_ptr<RasterWorker> worker_;
  bool deferred_ = false;
  int standIns_ = 0;
  long long frame_ = 0;
  int rasterisations_ = 0;
  int variantsMade_ = 0;
  int turnsMade_ = 0;
  size_t budget_ = kDefaultBudget;
  long outputPixels_ = 0;
  bool measureVisible_ = false;
  bool bakeTints_ = false;
};

}  // namespace engine
