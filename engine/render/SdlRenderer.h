#pragma once
// Draws a world with SDL_Renderer: the first active camera's view of every active sprite and
// line over the whole output, then the interface canvases in the largest 9:16 area of it. Drawing order on the rink: sorting
// layer (in the order the game sets, "Default" first unless placed), then order in layer, then
// hierarchy order; layers from a chosen one on may go over the canvases. Also draws into
// offscreen targets and reads the pixels back (screenshots, tests).
#include <SDL2/SDL.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/World.h"
#include "engine/render/LayoutAudit.h"
#include "engine/render/PixelImage.h"
#include "engine/render/SpriteCache.h"
#include "engine/render/TextCache.h"
#include "engine/render/Viewport.h"

namespace engine {

class Camera;
class Canvas;
class Image;
class LineRenderer;
class SpriteRenderer;
struct CameraView;

struct RenderStats {
  int sprites = 0, lines = 0, images = 0, texts = 0;
  int layered = 0;  // sprites of those that came with the static layer's copy
};

class SdlRenderer : public WorldSystem {
 public:
  // Draws with a renderer it does not own (the window's). Assets come from `assetRoot`, or from
  // the world's Resources when that is empty.
  explicit SdlRenderer(SDL_Renderer* renderer, std::filesystem::path assetRoot = {});
  // A software renderer with its own surface of this size: needs no window or video driver.
  static std::unique_ptr<SdlRenderer> CreateOffscreen(int width, int height, std::filesystem::path assetRoot = {});
  ~SdlRenderer() override;
  SdlRenderer(const SdlRenderer&) = delete;
  SdlRenderer& operator=(const SdlRenderer&) = delete;

  // The frame's draw: into the output, then presented (windows only).
  void Render(World& world) override;
  // Draws into whatever target is current.
  void Draw(World& world);
  // The current target's pixels.
  PixelImage ReadPixels();
  // Draws the world into a fresh width x height target and reads it back; the output is untouched.
  PixelImage Capture(World& world, int width, int height);

  void SetSortingLayers(std::vector<std::string> names);
  const std::vector<std::string>& SortingLayers() const { return layers_; }
  int SortingLayerIndex(const std::string& name);
  // Sprites and lines of this sorting layer and the layers after it are drawn after the
  // interface canvases, over them (a figure shown over a dialog). Empty, or a layer not set up
  // with SetSortingLayers: everything is drawn under the canvases.
  void SetLayersOverCanvases(std::string firstLayer) { overCanvases_ = std::move(firstLayer); }
  void SetAssetRoot(std::filesystem::path root) { assetRoot_ = std::move(root); }
  // Off: frames go by without drawing (fast-forwarding a scene before a screenshot).
  void SetDrawing(bool enabled) { drawing_ = enabled; }
  void SetPresent(bool present) { present_ = present; }
  // Off: the static pictures are drawn one by one every frame, as while the camera moves.
  void SetStaticLayer(bool enabled);
  // Times the static layer was composed.
  int LayerBuilds() const { return layerBuilds_; }
  // On (the default), a software renderer drawing into its own output over the static layer as
  // it was the frame before redraws only where this frame's drawing differs from that one's:
  // every pixel of the output passes through memory each time it is drawn whole, which at
  // 2160 x 3840 is most of a frame. Off: every frame is drawn whole.
  void SetPartialRedraw(bool enabled);
  // Pixels the last frame drew (its whole output unless it was partial).
  long RedrawnPixels() const { return redrawn_; }
  // The last frame was the one before it again, into the same output: nothing was drawn, and
  // the frame loop may wait for something to happen.
  bool LastFrameUnchanged() const { return unchanged_; }
  // Frames that drew something so far (the others left the output as it was).
  long FramesDrawn() const { return framesDrawn_; }

  // Each draw from now on fills `out` with what the interface drew, in order, and the figures
  // drawn over it (null: off). For layout checks.
  void SetLayoutProbe(std::vector<CanvasDrawing>* out) {
    probe_ = out;
    if (out) sprites_.MeasureVisible();
  }

  // Size of the current target, and the canvases' 9:16 area in it.
  void OutputSize(int* width, int* height) const;
  Viewport CurrentViewport() const;

  SDL_Renderer* Sdl() const { return renderer_; }
  SpriteCache& Sprites() { return sprites_; }
  TextCache& Texts() { return texts_; }
  const RenderStats& Stats() const { return stats_; }

 private:
  struct Item {
    int layer, order, index;
    Component* component;
    bool line;
    bool isStatic;
  };
  // How one sprite goes on screen this frame: a straight copy, or a textured quad.
  struct SpriteDraw {
    SpriteTexture tex;
    SDL_Color color{};
    bool quad = false;
    SDL_FRect dst{};
    int flip = 0;
    double angle = 0;  // clockwise degrees about the centre of dst
    SDL_Vertex corners[4]{};
  };
  // The static pictures as drawn: same key, same pixels.
  struct LayerKey {
    int width = 0, height = 0;
    SDL_Color background{};
    std::vector<SpriteDraw> draws;
  };
  // One drawing over the bottom, kept to tell the next frame where it differs from this one.
  struct Command {
    enum class Kind { Sprite, Fill, Text, Line } kind = Kind::Sprite;
    SpriteDraw sprite;            // Sprite
    SDL_FRect rect{};             // Fill, Text: where
    SDL_Color color{};            // Fill
    TextTexture text;             // Text
    int firstVertex = 0, vertexCount = 0, firstIndex = 0, indexCount = 0;  // Line, in Recorded
    SDL_Rect bounds{};            // the output pixels it may touch
    const void* id = nullptr;     // the component drawn, to pair it with the last frame's drawing
  };
  struct Recorded {
    std::vector<Command> commands;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    void Clear() { commands.clear(), vertices.clear(), indices.clear(); }
  };
  static bool SameDraw(const SpriteDraw& a, const SpriteDraw& b);
  static bool SameCommand(const Command& a, const Recorded& ra, const Command& b, const Recorded& rb);
  void Record(Command command, const SDL_FRect& reach);
  void Run(const Command& command);  // one of this frame's
  // Where this frame's drawing differs from the last one's, as a few rectangles.
  std::vector<SDL_Rect> Damage(int width, int height) const;
  static bool SameKey(const LayerKey& a, const LayerKey& b);
  // Draws the bottom `count` items (all static sprites) and what shows of the background: from
  // the layer when it holds them as they are now, else one by one.
  // True when the layer holds them: then nothing is drawn yet, the caller copies the layer.
  LayerKey PlanBottom(size_t count, const CameraView& view, const Viewport& vp, SDL_Color background);
  bool DrawBottom(LayerKey key, size_t count, const Viewport& vp, SDL_Color background);
  // The active sprites and lines in drawing order into items_; the camera that draws them.
  Camera* CollectItems(World& world);
  // The planned bottom and this frame's recorded drawings into the current target, in whole or
  // (a software output over the layer) where they differ from the last frame's.
  void DrawRecorded(LayerKey bottomKey, size_t bottom, const Viewport& vp, SDL_Color background, bool partialBase);
  static bool SameFrame(const Recorded& a, const Recorded& b);
  // The first item drawn over the canvases (items_.size(): none).
  size_t FirstOverCanvases() const;
  // How many items from the first make the bottom: the run of static sprites below overFrom, or
  // at least the bottom sprite (which usually hides most of the background, so only what it
  // leaves is filled).
  size_t BottomRun(size_t overFrom) const;
  void CopyLayer(const Viewport& vp);
  void FillBackground(const SpriteDraw* first, bool firstPlanned, const Viewport& vp);
  void FreeLayer();
  // A GPU may lose what render targets held (a phone's app sent to the background, a device reset);
  // a window's pixels may be lost when it is resized or shown again.
  static int OnTargetsLost(void* renderer, SDL_Event* event);
  bool PlanSprite(SpriteRenderer& sprite, const CameraView& view, const Viewport& vp, SpriteDraw* out);
  // An upright sprite (maybe mirrored) as a straight copy into its bounding box `box` on screen,
  // the picture wpx x hpx pixels.
  bool PlanStraight(SpriteRenderer& sprite, const SDL_FRect& box, float wpx, float hpx, bool mirrorX, bool mirrorY,
                    const Viewport& vp, SDL_Color bake, const Texture2D* swap, SpriteDraw* out);
  void DrawPlanned(const SpriteDraw& draw);
  void Copy(const SpriteTexture& tex, const SDL_FRect& dst, SDL_Color color, int flip);
  // Opaque columns of each band copied, the rest blended; dst may stretch the texture.
  void CopyByBands(const SpriteTexture& tex, const SDL_FRect& dst);
  // Rows of the viewport that an opaque copy will cover edge to edge: no need to fill them first.
  static bool CoveredRows(const SpriteDraw& draw, const Viewport& vp, int* top, int* bottom);
  void RecordLine(LineRenderer& line, const CameraView& view);
  // One part of a canvas: what lies under the sprites over canvases, or what is marked over them.
  void DrawCanvas(Canvas& canvas, const Viewport& vp, bool overSprites);
  void Probe(const Image* image, const SDL_FRect& dst, const Node* node);

  SDL_Renderer* renderer_;
  SDL_Surface* ownSurface_ = nullptr;  // offscreen renderers own their surface and renderer
  bool ownsRenderer_ = false;
  std::filesystem::path assetRoot_;
  SpriteCache sprites_;
  TextCache texts_;
  std::vector<std::string> layers_{"Default"};
  std::unordered_map<std::string, int> layerIndex_{{"Default", 0}};
  std::vector<std::string> unknownLayers_;
  std::string overCanvases_;
  std::vector<Item> items_;
  RenderStats stats_;
  SDL_Texture* layer_ = nullptr;
  LayerKey layerKey_;    // what the layer holds
  LayerKey recentKey_;   // the static pictures of the last frame that did not use the layer
  int layerBuilds_ = 0;
  bool layerEnabled_ = true;
  std::atomic<bool> layerLost_{false};  // set from whichever thread SDL posts the event on
  Recorded frame_, last_;  // this frame's drawings over the bottom, and the last frame's
  bool lastPartialBase_ = false;  // the last frame drew over the layer into the output: a base to redraw in part
  int outWidth_ = 0, outHeight_ = 0;  // this frame's output
  int lastWidth_ = 0, lastHeight_ = 0, lastLayerBuilds_ = 0;
  bool partialEnabled_ = true;
  std::atomic<bool> outputLost_{false};  // the window's pixels may be gone (resized, shown again)
  long redrawn_ = 0;
  LayerKey lastBottom_;            // the bottom as last drawn
  bool lastDrawnToOutput_ = false;  // the last frame drawn went into the output
  bool unchanged_ = false;
  long framesDrawn_ = 0;
  bool toldNoCamera_ = false;
  std::vector<CanvasDrawing>* probe_ = nullptr;
  bool recordingOverCanvases_ = false;
  bool software_ = false;  // SDL's own rasteriser: slow at triangles, so turned sprites are pre-drawn
  bool drawing_ = true;
  bool present_ = true;
};

// Makes the drawing components nameable in content files.
void RegisterRenderTypes();

}  // namespace engine
