#pragma once
// Sprite pictures by name, as textures at the pixel size they are drawn. An SVG is rasterised
// per size bucket (sizes within a few percent share one texture), so a zoom does not re-rasterise
// every frame and a small phone does not hold full-size pictures. A bucket's texture has the exact
// size first asked for, so a still picture is copied pixel for pixel; when a different size in the
// bucket has been asked for steadily (a zoom came to rest), it is rasterised again at that size.
// PNGs load once at their own size.
#include <SDL2/SDL.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

// Rows [top, bottom) of a picture whose columns [left, right) are all fully opaque.
struct OpaqueBand {
  int top = 0, bottom = 0, left = 0, right = 0;
};

struct SpriteTexture {
  SDL_Texture* texture = nullptr;
  int width = 0, height = 0;
  // The picture's rows from top to bottom in bands, each with the columns that are fully opaque
  // all down the band: those may be copied without blending (most of the rink, whose corners
  // alone are round; a whole board). None: blend it all.
  std::shared_ptr<const std::vector<OpaqueBand>> bands;
  bool Opaque() const;
  long OpaqueArea() const;
};

// Bands of a 32-bit ARGB surface; rows with only narrow opaque runs are bands with none.
std::vector<OpaqueBand> FindOpaqueBands(const SDL_Surface* argb);

// Sizes round up to a bucket: exact below 16 px, then steps of 1/16 of the size's power of two.
int SizeBucket(float pixels);

// The size a picture declares: width/height of the root <svg>, else its viewBox.
std::optional<Vec2> SvgNaturalSize(const std::string& svgText);
// The same picture declared at width x height and stretched to fill it, whatever its aspect.
std::string SvgAtSize(const std::string& svgText, int width, int height);
// The picture stretched to width x height, then mapped by the 2x2 matrix whose columns are where
// its right and down directions go (unit vectors), drawn into its bounding box, whose size is
// returned in boxWidth/boxHeight. For rotated, mirrored or slanted sprites.
std::string SvgTransformed(const std::string& svgText, int width, int height, Vec2 right, Vec2 down,
                           int* boxWidth, int* boxHeight);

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
  bool BakesTints() const { return bakeTints_; }
  const std::filesystem::path& Root() const { return root_; }

  // Natural size in source pixels; nullopt when there is no such sprite (warned once).
  std::optional<Vec2> NaturalSize(const std::string& name);
  // The picture for drawing at about this many output pixels; nullptr texture when missing.
  // The tint is baked in only when tints are baked (otherwise the drawing tints it).
  SpriteTexture Get(const std::string& name, float pixelWidth, float pixelHeight, SDL_Color tint = kNoTint);
  // The picture at this size turned so its right and down edges point at these angles (degrees,
  // screen axes, clockwise), in its bounding box; SVGs only (nullptr texture otherwise).
  SpriteTexture GetTurned(const std::string& name, int pixelWidth, int pixelHeight, int rightDegrees,
                          int downDegrees, SDL_Color tint = kNoTint);

  // Frees textures not drawn for `maxIdleFrames` frames; call once per frame.
  void EndFrame(int maxIdleFrames = 600);
  void Clear();

  int Rasterisations() const { return rasterisations_; }
  size_t TextureCount() const { return textures_.size() + turned_.size(); }

 private:
  struct Source {
    bool found = false;
    bool svg = false;
    std::string svgText;
    Vec2 natural{};
    std::filesystem::path png;
  };
  struct Entry {
    SpriteTexture tex;
    SDL_Surface* pixels = nullptr;  // kept to make tinted copies from, when tints are baked
    std::vector<std::pair<uint32_t, SpriteTexture>> tinted;  // most recent first
    long long lastUsed = 0;
    int wantW = 0, wantH = 0;  // a size other than the texture's asked for lately
    int streak = 0;            // how many times in a row
  };
  void Rasterise(const std::string& name, const std::string& svg, int width, int height, Entry* into);
  void Upload(SDL_Surface* surface, Entry* into);
  SpriteTexture Tinted(Entry& entry, SDL_Color tint);
  static void Release(Entry& entry);
  Source& Find(const std::string& name);

  SDL_Renderer* renderer_;
  std::filesystem::path root_;
  std::unordered_map<std::string, Source> sources_;
  std::map<std::tuple<std::string, int, int>, Entry> textures_;
  std::map<std::tuple<std::string, int, int, int, int>, Entry> turned_;
  long long frame_ = 0;
  int rasterisations_ = 0;
  bool bakeTints_ = false;
};

}  // namespace engine
