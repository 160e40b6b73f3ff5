/*
 * Draws a world's sprites, lines and canvases through SDL, spending little on frames that repeat.
 * Draw sorts the drawables, plans the leading static sprites as a bottom key and records the rest
 * as commands with the pixels they may touch. Both are then compared with the last frame: an equal
 * frame is skipped, a similar one may be repaired over the cached bottom layer inside the
 * rectangles Damage finds, and others are drawn whole. The two recordings are swapped once the
 * commands have run. Flags raised by an SDL event watch force a full redraw when the output is
 * lost.
 */
#include "engine/render/SdlRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <tuple>
#include <unordered_map>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Static.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScreenFill.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {

// Clamped first so a value above 1 does not wrap in the byte, then rounded: 0.5 gives 127.5, which
// lround takes to 128.
uint8_t Channel(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); }
SDL_Color ToSdl(const Color& c) { return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)}; }
Color Multiply(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// The direction of a screen vector in whole degrees, 0 to 359. Screen y grows downwards, so (0, 1)
// is 90 and angles run clockwise; the double remainder brings a negative result such as -90 to
// 270.
int Degrees(Vec2 v) {
  int d = static_cast<int>(std::lround(std::atan2(v.y, v.x) * kRadToDeg));
  return ((d % 360) + 360) % 360;
}

// Starts inside out, so the first point added sets all four sides, and a box without points
// overlaps no viewport.
struct Bounds {
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  void Add(Vec2 p) {
    x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
  }
  bool Overlaps(const Viewport& vp) const { return x1 > vp.x && y1 > vp.y && x0 < vp.x + vp.w && y0 < vp.y + vp.h; }
};

}  // namespace

// The destructor destroys the renderer only if ownsRenderer_ is set, as CreateOffscreen does. The
// event watch is given this object's address, so it must be removed before the object goes.
SdlRenderer::SdlRenderer(SDL_Renderer* renderer, std::filesystem::path assetRoot)
    : renderer_(renderer), assetRoot_(std::move(assetRoot)), sprites_(renderer), texts_(renderer) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer_, &info) == 0) software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  sprites_.SetBakeTints(software_);
  SDL_AddEventWatch(&SdlRenderer::OnTargetsLost, this);
}

// SDL may call a watch on another thread than the one drawing, so this just raises flags that Draw
// and DrawBottom read later.
int SdlRenderer::OnTargetsLost(void* renderer, SDL_Event* event) {
  auto* self = static_cast<SdlRenderer*>(renderer);
  if (event->type == SDL_RENDER_TARGETS_RESET || event->type == SDL_RENDER_DEVICE_RESET)
    self->layerLost_ = true, self->outputLost_ = true;
  // Window events such as a resize or an expose may leave the old picture damaged or gone; moves
  // and pointer or focus changes do not count, so they cost no redraw.
  if (event->type == SDL_WINDOWEVENT && event->window.event != SDL_WINDOWEVENT_MOVED &&
      event->window.event != SDL_WINDOWEVENT_ENTER && event->window.event != SDL_WINDOWEVENT_LEAVE &&
      event->window.event != SDL_WINDOWEVENT_FOCUS_GAINED && event->window.event != SDL_WINDOWEVENT_FOCUS_LOST)
    self->outputLost_ = true;
  return 0;
}

// Makes a software renderer over a surface of its own. The result owns both, and nullptr comes
// back, with the reason logged, if either cannot be made.
std::unique_ptr<SdlRenderer> SdlRenderer::CreateOffscreen(int width, int height, std::filesystem::path assetRoot) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surface) {
    LogError(std::string("No offscreen surface: ") + SDL_GetError());
    return nullptr;
  }
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
  if (!r) {
    LogError(std::string("No software renderer: ") + SDL_GetError());
    SDL_FreeSurface(surface);
    return nullptr;
  }
  auto out = std::make_unique<SdlRenderer>(r, std::move(assetRoot));
  out->ownSurface_ = surface;
  out->ownsRenderer_ = true;
  out->present_ = false;
  return out;
}

SdlRenderer::~SdlRenderer() {
  SDL_DelEventWatch(&SdlRenderer::OnTargetsLost, this);
  // Textures belong to the renderer: free them before it goes.
  FreeLayer();
  sprites_.Clear();
  texts_.Clear();
  if (ownsRenderer_) SDL_DestroyRenderer(renderer_);
  if (ownSurface_) SDL_FreeSurface(ownSurface_);
}

// A name's place in the list is its drawing rank. Default is put at the front when missing, as
// SortingLayerIndex falls back on it: {"Ice", "Players"} becomes Default 0, Ice 1, Players 2.
void SdlRenderer::SetSortingLayers(std::vector<std::string> names) {
  if (std::find(names.begin(), names.end(), "Default") == names.end()) names.insert(names.begin(), "Default");
  layers_ = std::move(names);
  layerIndex_.clear();
  for (size_t i = 0; i < layers_.size(); ++i) layerIndex_.emplace(layers_[i], static_cast<int>(i));
}

int SdlRenderer::SortingLayerIndex(const std::string& name) {
  if (auto it = layerIndex_.find(name); it != layerIndex_.end()) return it->second;
  if (std::find(unknownLayers_.begin(), unknownLayers_.end(), name) == unknownLayers_.end()) {
    unknownLayers_.push_back(name);
    LogWarning("Unknown sorting layer '" + name + "', drawn as Default");
  }
  return layerIndex_["Default"];
}

// With a render target set, the size is the target's, which is how Capture gets a picture of its
// own size.
void SdlRenderer::OutputSize(int* width, int* height) const {
  *width = *height = 0;
  if (SDL_Texture* target = SDL_GetRenderTarget(renderer_)) SDL_QueryTexture(target, nullptr, nullptr, width, height);
  else SDL_GetRendererOutputSize(renderer_, width, height);
}

Viewport SdlRenderer::CurrentViewport() const {
  int w, h;
  OutputSize(&w, &h);
  return FitAspect(w, h);
}

void SdlRenderer::Render(World& world) {
  if (!drawing_) return;
  Draw(world);
  // What is on screen is this frame already: a swap would only cost the driver a frame's work.
  if (present_ && !unchanged_) SDL_RenderPresent(renderer_);
}

// Renders one frame into the current target without presenting it, so Render and Capture share it.
// The order matters: the caches get their root and output size before anything is planned, items
// must be sorted before the bottom run is counted, and the comparison with the last frame needs
// the complete recording.
void SdlRenderer::Draw(World& world) {
  std::filesystem::path root = assetRoot_;
  if (root.empty() && world.GetResources()) root = world.GetResources()->Root();
  sprites_.SetRoot(root);
  texts_.SetRoot(root);
  stats_ = {};

  int outW, outH;
  OutputSize(&outW, &outH);
  world.SetScreenSize(outW, outH);
  outWidth_ = outW, outHeight_ = outH;
  sprites_.SetOutputPixels(static_cast<long>(outW) * outH);
  // The camera sees the whole output, however it is shaped; the canvases keep to their 9:16 area.
  const Viewport vp{0, 0, static_cast<float>(outW), static_cast<float>(outH)};
  const Viewport canvasArea = FitAspect(outW, outH);
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  Camera* camera = CollectItems(world);
  const SDL_Rect clip{static_cast<int>(vp.x), static_cast<int>(vp.y), static_cast<int>(vp.w),
                      static_cast<int>(vp.h)};
  SDL_RenderSetClipRect(renderer_, &clip);
  const CameraView view = camera ? camera->ViewFor(vp) : CameraView{};
  const size_t overFrom = FirstOverCanvases();
  // Without a camera there is no bottom and recordItems does nothing, so black and the canvases
  // are what is drawn.
  const size_t bottom = camera ? BottomRun(overFrom) : 0;
  const SDL_Color bg = camera ? ToSdl(camera->BackgroundColor) : SDL_Color{0, 0, 0, 255};
  LayerKey bottomKey = PlanBottom(bottom, view, vp, bg);
  // Everything over the bottom is recorded first, then drawn: in whole, or only where it differs
  // from the last frame's when that frame drew over the same layer into the same output.
  frame_.Clear();
  auto recordItems = [&](size_t from, size_t to) {
    for (size_t i = from; camera && i < to; ++i) {
      const Item& item = items_[i];
      if (item.line) {
        RecordLine(*static_cast<LineRenderer*>(item.component), view);
        continue;
      }
      Command c;
      c.id = item.component;
      if (!PlanSprite(*static_cast<SpriteRenderer*>(item.component), view, vp, &c.sprite)) continue;
      ++stats_.sprites;
      Record(std::move(c), {});
    }
  };
  if (probe_) probe_->clear();
  recordItems(bottom, overFrom);
  const std::vector<Canvas*> canvases = CollectCanvases(world);
  // Canvas parts come in two passes with the lifted sprites between them: this pass lies under
  // those sprites, the later one on top.
  for (Canvas* canvas : canvases) DrawCanvas(*canvas, canvasArea, false);
  // Set for this one call, so that Record adds probe figures for the sprites lifted over the
  // canvases and for no others.
  recordingOverCanvases_ = probe_ != nullptr;
  recordItems(std::max(bottom, overFrom), items_.size());
  recordingOverCanvases_ = false;
  for (Canvas* canvas : canvases) DrawCanvas(*canvas, canvasArea, true);

  const bool toOutput = SDL_GetRenderTarget(renderer_) == nullptr;
  // outputLost_ is cleared by being read; layerLost_ is just looked at, because DrawBottom must
  // still see it to free the layer.
  const bool lost = outputLost_.exchange(false) || layerLost_.load();
  // The output holds this very frame already: nothing to draw. (Static pictures are composed
  // into their layer first: the frames after a still one then copy it.)
  const bool layerable = layerEnabled_ && bottom > 0 && items_[0].isStatic;
  // A frame may be skipped when the output still holds the last one at this size, with equal
  // bottom and commands. A layerable bottom must also be in the layer by now; otherwise the second
  // still frame would be skipped and the layer not built.
  unchanged_ = toOutput && !lost && lastDrawnToOutput_ && lastWidth_ == outW && lastHeight_ == outH &&
               (!layerable || (layer_ && SameKey(bottomKey, layerKey_))) && SameKey(bottomKey, lastBottom_) &&
               SameFrame(frame_, last_);
  if (unchanged_) {
    redrawn_ = 0;
    stats_.sprites += static_cast<int>(bottomKey.draws.size());
    if (layerable) stats_.layered += static_cast<int>(bottomKey.draws.size());
  } else {
    DrawRecorded(std::move(bottomKey), bottom, vp, bg, toOutput && !lost);
    ++framesDrawn_;
  }
  SDL_RenderSetClipRect(renderer_, nullptr);
  sprites_.EndFrame();
  texts_.EndFrame();
}

// Fills items_ in drawing order and returns the camera of lowest rank, or nullptr when there is
// none.
Camera* SdlRenderer::CollectItems(World& world) {
  Camera* camera = nullptr;
  items_.clear();
  if (DrawList* list = DrawList::For(&world)) {
    list->Refresh(world.Roots());
    int cameraRank = 0;
    for (const Drawable& d : list->Members()) {
      if (d.kind == DrawKind::Sprite) {
        auto* s = static_cast<SpriteRenderer*>(d.component);
        items_.push_back({SortingLayerIndex(s->SortingLayer), s->OrderInLayer, d.rank, s, false, d.isStatic});
      } else if (d.kind == DrawKind::Line) {
        auto* l = static_cast<LineRenderer*>(d.component);
        items_.push_back({SortingLayerIndex(l->SortingLayer), l->OrderInLayer, d.rank, l, true, d.isStatic});
      } else if (!camera || d.rank < cameraRank) {
        camera = static_cast<Camera*>(d.component);
        cameraRank = d.rank;
      }
    }
  }
  // std::sort does not keep equal elements in place, so the list rank breaks ties; without it
  // sprites of one layer and order could swap between frames.
  std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
    if (a.layer != b.layer) return a.layer < b.layer;
    if (a.order != b.order) return a.order < b.order;
    return a.index < b.index;
  });
  if (!camera && !items_.empty() && !toldNoCamera_) {
    toldNoCamera_ = true;
    LogWarning("Sprites but no active Camera: the rink is not drawn");
  }
  return camera;
}

// Puts the recorded frame on the current target and keeps what the next frame is compared with.
// partialBase tells whether the target still shows the last frame.
void SdlRenderer::DrawRecorded(LayerKey bottomKey, size_t bottom, const Viewport& vp, SDL_Color bg, bool partialBase) {
  const int outW = outWidth_, outH = outHeight_;
  const SDL_Rect clip{static_cast<int>(vp.x), static_cast<int>(vp.y), static_cast<int>(vp.w),
                      static_cast<int>(vp.h)};
  // A GPU (a phone's tiler above all) wants each frame to start with a clear; SDL's software
  // rasteriser would touch every pixel twice for it, so it fills only what the first sprite leaves.
  if (!software_) {
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderSetClipRect(renderer_, &clip);
  }
  lastBottom_ = bottomKey;
  const bool fromLayer = DrawBottom(std::move(bottomKey), bottom, vp, bg);
  // A partial redraw needs the last frame as its base: drawn over the layer, into the output, at
  // the same size, with no rebuild of the layer since.
  const bool partial = software_ && partialEnabled_ && fromLayer && partialBase && lastPartialBase_ &&
                       lastWidth_ == outW && lastHeight_ == outH && lastLayerBuilds_ == layerBuilds_;
  if (partial) {
    redrawn_ = 0;
    // Within each rectangle the layer copy wipes the old pixels, then the commands that reach it
    // run in recorded order, clipped, so overlaps come out as in a full redraw.
    for (const SDL_Rect& r : Damage(outW, outH)) {
      SDL_RenderSetClipRect(renderer_, &r);
      CopyLayer(vp);
      for (const Command& c : frame_.commands)
        if (SDL_HasIntersection(&c.bounds, &r)) Run(c);
      redrawn_ += static_cast<long>(r.w) * r.h;
    }
  } else {
    SDL_RenderSetClipRect(renderer_, &clip);
    if (fromLayer) CopyLayer(vp);
    for (const Command& c : frame_.commands) Run(c);
    redrawn_ = static_cast<long>(outW) * outH;
  }
  // Done after the commands have run, since Run reads line vertices out of frame_. The old last_
  // becomes the buffer that the next Draw clears and fills.
  std::swap(frame_, last_);
  const bool toOutput = SDL_GetRenderTarget(renderer_) == nullptr;
  // A frame drawn into a texture leaves both flags false, so the next frame on screen is drawn
  // whole.
  lastPartialBase_ = fromLayer && toOutput;
  lastDrawnToOutput_ = toOutput;
  lastWidth_ = outW, lastHeight_ = outH, lastLayerBuilds_ = layerBuilds_;
}

// Index of the first item in the overCanvases_ layer or a later one; items_ must be sorted. When
// no such layer is named or known, the result is items_.size(), so no sprite is lifted.
size_t SdlRenderer::FirstOverCanvases() const {
  auto over = layerIndex_.find(overCanvases_);
  if (overCanvases_.empty() || over == layerIndex_.end()) return items_.size();
  return static_cast<size_t>(
      std::find_if(items_.begin(), items_.end(), [&](const Item& it) { return it.layer >= over->second; }) -
      items_.begin());
}

// Counts the static sprites at the start of the order, up to the first line or moving sprite:
// static, static, moving, static gives 2.
size_t SdlRenderer::BottomRun(size_t overFrom) const {
  size_t bottom = 0;
  while (bottom < overFrom && items_[bottom].isStatic && !items_[bottom].line) ++bottom;
  // A moving first sprite still makes a bottom of one, so FillBackground can leave out the rows it
  // covers.
  if (bottom == 0 && overFrom > 0 && !items_[0].line) bottom = 1;
  return bottom;
}

bool SdlRenderer::SameFrame(const Recorded& a, const Recorded& b) {
  if (a.commands.size() != b.commands.size()) return false;
  for (size_t i = 0; i < a.commands.size(); ++i)
    if (a.commands[i].id != b.commands[i].id || !SameCommand(a.commands[i], a, b.commands[i], b)) return false;
  return true;
}

// Dropping the base makes the next drawn frame a whole one, whichever way the switch went.
void SdlRenderer::SetPartialRedraw(bool enabled) {
  partialEnabled_ = enabled;
  lastPartialBase_ = false;
}

namespace {

// The output pixels a drawing within `reach` may touch: whole pixels and a margin for filtering
// and smoothed edges, within the output.
SDL_Rect Touched(const SDL_FRect& reach, int width, int height) {
  // With 2 pixels of margin a reach of x 10.3 and width 5 becomes columns 8 to 18: floor gives 10,
  // ceil of 15.3 gives 16.
  const int x0 = std::max(0, static_cast<int>(std::floor(reach.x)) - 2);
  const int y0 = std::max(0, static_cast<int>(std::floor(reach.y)) - 2);
  const int x1 = std::min(width, static_cast<int>(std::ceil(reach.x + reach.w)) + 2);
  const int y1 = std::min(height, static_cast<int>(std::ceil(reach.y + reach.h)) + 2);
  return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// A figure standing on the interface (a menu's), not one of the rink's lifted over it.
bool OnCanvas(const Component* c) {
  for (const Node* n = c ? c->GetNode() : nullptr; n; n = n->Parent())
    if (n->GetComponent<Canvas>()) return true;
  return false;
}

long Area(const SDL_Rect& r) { return static_cast<long>(r.w) * r.h; }

SDL_Rect Union(const SDL_Rect& a, const SDL_Rect& b) {
  SDL_Rect u;
  SDL_UnionRect(&a, &b, &u);
  return u;
}

}  // namespace

// Works out which output pixels the command may touch and appends it to frame_. For sprites the
// reach comes from the plan and the given rectangle is ignored; other kinds must pass theirs. Call
// order is drawing order.
void SdlRenderer::Record(Command c, const SDL_FRect& given) {
  SDL_FRect reach = given;
  if (c.kind == Command::Kind::Sprite) {
    const SpriteDraw& d = c.sprite;
    if (d.quad) {
      Bounds b;
      for (const SDL_Vertex& v : d.corners) b.Add({v.position.x, v.position.y});
      reach = {b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0};
    } else if (d.angle != 0) {
      // Turned about its centre: within the circle through its corners.
      const float r = std::hypot(d.dst.w, d.dst.h) * 0.5f;
      reach = {d.dst.x + d.dst.w * 0.5f - r, d.dst.y + d.dst.h * 0.5f - r, 2 * r, 2 * r};
    } else {
      reach = d.dst;
    }
  }
  c.bounds = Touched(reach, outWidth_, outHeight_);
  if (recordingOverCanvases_ && c.kind == Command::Kind::Sprite && OnCanvas(static_cast<const Component*>(c.id))) {
    CanvasDrawing figure;
    figure.kind = CanvasDrawing::Kind::Figure;
    figure.component = static_cast<const Component*>(c.id);
    figure.box = figure.ink = {reach.x, reach.y, reach.w, reach.h};
    const SpriteDraw& d = c.sprite;
    if (d.quad) {
      for (int i = 0; i < 4; ++i) figure.quad[i] = {d.corners[i].position.x, d.corners[i].position.y};
    } else {
      const float turn = static_cast<float>(d.angle) * 3.14159265f / 180, cs = std::cos(turn), sn = std::sin(turn);
      const Vec2 mid{d.dst.x + d.dst.w * 0.5f, d.dst.y + d.dst.h * 0.5f};
      // Only the picture's visible part counts: its transparent margin covers nothing.
      const SpriteTexture& t = d.tex;
      float x0 = -0.5f, y0 = -0.5f, x1 = 0.5f, y1 = 0.5f;
      if (t.visible.w > 0 && t.width > 0 && t.height > 0 && !t.IsPart()) {
        // A texture 200 wide whose visible part starts at 50 and is 100 wide gives -0.25 to 0.25.
        x0 = static_cast<float>(t.visible.x) / t.width - 0.5f, x1 = static_cast<float>(t.visible.x + t.visible.w) / t.width - 0.5f;
        y0 = static_cast<float>(t.visible.y) / t.height - 0.5f, y1 = static_cast<float>(t.visible.y + t.visible.h) / t.height - 0.5f;
      }
      // Negating turns the sides round, so they are swapped back into order: -0.4 to 0.1 mirrors
      // to -0.1 to 0.4.
      if (d.flip & SDL_FLIP_HORIZONTAL) std::swap(x0 = -x0, x1 = -x1);
      if (d.flip & SDL_FLIP_VERTICAL) std::swap(y0 = -y0, y1 = -y1);
      const Vec2 local[4] = {{x0 * d.dst.w, y0 * d.dst.h}, {x1 * d.dst.w, y0 * d.dst.h}, {x1 * d.dst.w, y1 * d.dst.h},
                             {x0 * d.dst.w, y1 * d.dst.h}};
      for (int i = 0; i < 4; ++i)
        figure.quad[i] = {mid.x + local[i].x * cs - local[i].y * sn, mid.y + local[i].x * sn + local[i].y * cs};
    }
    probe_->push_back(std::move(figure));
  }
  frame_.commands.push_back(std::move(c));
}

// Draws one recorded command. Blend mode and colour are shared renderer state, so fills and lines
// set what they need instead of counting on the command before.
void SdlRenderer::Run(const Command& c) {
  switch (c.kind) {
    case Command::Kind::Sprite:
      DrawPlanned(c.sprite);
      break;
    case Command::Kind::Fill:
      SDL_SetRenderDrawBlendMode(renderer_, c.color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
      SDL_SetRenderDrawColor(renderer_, c.color.r, c.color.g, c.color.b, c.color.a);
      SDL_RenderFillRectF(renderer_, &c.rect);
      break;
    case Command::Kind::Text:
      SDL_RenderCopyF(renderer_, c.text.texture, nullptr, &c.rect);
      break;
    case Command::Kind::Line:
      SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
      // Indices count from the line's own first vertex, so SDL is handed pointers into the shared
      // buffers at the line's offsets.
      SDL_RenderGeometry(renderer_, nullptr, &frame_.vertices[static_cast<size_t>(c.firstVertex)], c.vertexCount,
                         &frame_.indices[static_cast<size_t>(c.firstIndex)], c.indexCount);
      break;
  }
}

// Tells whether two commands would leave the same pixels. Each comes with its own recording,
// because a line holds just offsets into that recording's vertices and indices.
bool SdlRenderer::SameCommand(const Command& a, const Recorded& ra, const Command& b, const Recorded& rb) {
  auto same = [](SDL_Color x, SDL_Color y) { return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a; };
  auto sameRect = [](const SDL_FRect& x, const SDL_FRect& y) {
    return x.x == y.x && x.y == y.y && x.w == y.w && x.h == y.h;
  };
  if (a.kind != b.kind) return false;
  switch (a.kind) {
    case Command::Kind::Sprite:
      return SameDraw(a.sprite, b.sprite);
    case Command::Kind::Fill:
      return sameRect(a.rect, b.rect) && same(a.color, b.color);
    case Command::Kind::Text:
      // A new texture may get the address of a freed one, so the serial is compared as well.
      return sameRect(a.rect, b.rect) && a.text.texture == b.text.texture && a.text.serial == b.text.serial;
    case Command::Kind::Line:
      // SDL_Vertex is floats and bytes without padding.
      return a.vertexCount == b.vertexCount && a.indexCount == b.indexCount &&
             std::memcmp(&ra.vertices[static_cast<size_t>(a.firstVertex)], &rb.vertices[static_cast<size_t>(b.firstVertex)],
                         sizeof(SDL_Vertex) * static_cast<size_t>(a.vertexCount)) == 0 &&
             std::equal(ra.indices.begin() + a.firstIndex, ra.indices.begin() + a.firstIndex + a.indexCount,
                        rb.indices.begin() + b.firstIndex);
  }
  return false;
}

// Finds rectangles of the output where this frame may differ from the last, at most eight. Both
// frames must have been drawn over the same layer at the same size, as DrawRecorded checks.
std::vector<SDL_Rect> SdlRenderer::Damage(int width, int height) const {
  // A pixel no changed drawing touches, then or now, sees the same drawings in the same order
  // over the same layer: it stays as it is.
  std::vector<SDL_Rect> rects;
  auto add = [&](const SDL_Rect& r) {
    if (r.w > 0 && r.h > 0) rects.push_back(r);
  };
  // The two lists are paired in order by what they draw, so a piece that comes or goes does not
  // set apart everything drawn after it; pairs keep their order, so that holds.
  const std::vector<Command>& now = frame_.commands;
  const std::vector<Command>& was = last_.commands;
  std::unordered_map<const void*, size_t> wasAt;
  for (size_t j = 0; j < was.size(); ++j) wasAt[was[j].id] = j;
  size_t i = 0, j = 0;
  while (i < now.size() || j < was.size()) {
    if (i < now.size() && j < was.size() && now[i].id == was[j].id) {
      // Both places count: the old one must be wiped and the new one drawn.
      if (!SameCommand(now[i], frame_, was[j], last_)) add(now[i].bounds), add(was[j].bounds);
      ++i, ++j;
      continue;
    }
    // If this piece stands further on in the old list, the old pieces before it are passed over
    // first. From A B C to A C just B is damaged; from A C to A B C, B is not in the old list and
    // again just B is damaged.
    const auto later = i < now.size() ? wasAt.find(now[i].id) : wasAt.end();
    if (later != wasAt.end() && later->second > j) {
      add(was[j++].bounds);  // gone, or drawn later now
    } else if (i < now.size()) {
      add(now[i++].bounds);  // new, or drawn earlier now
    } else {
      add(was[j++].bounds);
    }
  }
  // Rectangles that overlap, or whose union costs little more than the two, become one; then
  // the pair whose union adds least merges until a few are left.
  constexpr long kSlack = 64 * 64;
  constexpr size_t kMost = 8;
  // Repeats until a pass merges nothing, as a grown rectangle may now reach one it was compared
  // with before.
  for (bool merged = true; merged;) {
    merged = false;
    for (size_t i = 0; i < rects.size(); ++i)
      for (size_t j = i + 1; j < rects.size();) {
        const SDL_Rect u = Union(rects[i], rects[j]);
        // Two 100 by 100 squares 20 apart in a row have a union of 22000, within 20000 + 4096, and
        // merge; 50 apart it is 25000 and they stay two.
        if (SDL_HasIntersection(&rects[i], &rects[j]) || Area(u) <= Area(rects[i]) + Area(rects[j]) + kSlack) {
          rects[i] = u;
          rects.erase(rects.begin() + static_cast<long>(j));
          merged = true;
        } else {
          ++j;
        }
      }
  }
  while (rects.size() > kMost) {
    size_t bi = 0, bj = 1;
    long best = -1;
    for (size_t i = 0; i < rects.size(); ++i)
      for (size_t j = i + 1; j < rects.size(); ++j) {
        const long cost = Area(Union(rects[i], rects[j])) - Area(rects[i]) - Area(rects[j]);
        if (best < 0 || cost < best) best = cost, bi = i, bj = j;
      }
    rects[bi] = Union(rects[bi], rects[bj]);
    rects.erase(rects.begin() + static_cast<long>(bj));
  }
  const SDL_Rect all{0, 0, width, height};
  for (SDL_Rect& r : rects) SDL_IntersectRect(&r, &all, &r);
  return rects;
}

// Fills the viewport with the draw colour set by the caller, leaving out the full-width rows that
// the first sprite is about to cover with opaque pixels.
void SdlRenderer::FillBackground(const SpriteDraw* first, bool firstPlanned, const Viewport& vp) {
  const SDL_Rect clip{static_cast<int>(vp.x), static_cast<int>(vp.y), static_cast<int>(vp.w),
                      static_cast<int>(vp.h)};
  int coverTop = 0, coverBottom = 0;
  // With rows 200 to 900 of a 1000 high viewport covered, the strips 0 to 200 and 900 to 1000
  // remain; one of no height is skipped.
  if (software_ && firstPlanned && CoveredRows(*first, vp, &coverTop, &coverBottom)) {
    const SDL_Rect open[2] = {{clip.x, clip.y, clip.w, coverTop - clip.y},
                              {clip.x, coverBottom, clip.w, clip.y + clip.h - coverBottom}};
    for (const SDL_Rect& r : open)
      if (r.h > 0) SDL_RenderFillRect(renderer_, &r);
  } else {
    SDL_RenderFillRect(renderer_, &clip);
  }
}

// Gathers what the bottom's look depends on: size, background and the planned draws of the first
// count items. Sprites that plan to nothing are left out, so the key may hold fewer draws than
// count.
SdlRenderer::LayerKey SdlRenderer::PlanBottom(size_t count, const CameraView& view, const Viewport& vp, SDL_Color bg) {
  LayerKey key;
  key.width = static_cast<int>(vp.w);
  key.height = static_cast<int>(vp.h);
  key.background = bg;
  key.draws.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    SpriteDraw draw;
    if (PlanSprite(*static_cast<SpriteRenderer*>(items_[i].component), view, vp, &draw))
      key.draws.push_back(std::move(draw));
  }
  return key;
}

// Gets the bottom ready: true means the layer holds it and the caller must copy it, false that it
// has been drawn straight to the current target.
bool SdlRenderer::DrawBottom(LayerKey key, size_t count, const Viewport& vp, SDL_Color bg) {
  if (layerLost_.exchange(false)) FreeLayer();
  SDL_SetRenderDrawColor(renderer_, bg.r, bg.g, bg.b, 255);
  const bool layered = layerEnabled_ && count > 0 && items_[0].isStatic && SDL_RenderTargetSupported(renderer_);
  // With an unchanging key, the first frame draws directly and stores it as recentKey_, the second
  // finds it there and composes the layer, and later ones copy the layer.
  if (layered && !(layer_ && SameKey(key, layerKey_)) && SameKey(key, recentKey_)) {
    // The same two frames running: still, so worth composing. While the camera glides or shakes,
    // or a static piece changes, every frame differs and they are drawn one by one instead.
    int w = 0, h = 0;
    if (layer_) SDL_QueryTexture(layer_, nullptr, nullptr, &w, &h);
    if (!layer_ || w != key.width || h != key.height) {
      FreeLayer();
      layer_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, key.width,
                                 key.height);
    }
    // This may be Capture's texture, so it is remembered and put back rather than reset to the
    // window.
    SDL_Texture* target = SDL_GetRenderTarget(renderer_);
    if (layer_ && SDL_SetRenderTarget(renderer_, layer_) == 0) {
      SDL_RenderSetClipRect(renderer_, nullptr);
      SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
      SDL_SetRenderDrawColor(renderer_, bg.r, bg.g, bg.b, 255);
      const SDL_Rect all{0, 0, key.width, key.height};
      SDL_RenderFillRect(renderer_, &all);
      for (const SpriteDraw& d : key.draws) DrawPlanned(d);
      SDL_SetRenderTarget(renderer_, target);
      // Tells DrawRecorded that the base under the last frame has changed, which rules out a
      // partial redraw for this frame.
      ++layerBuilds_;
      layerKey_ = key;
    } else {
      FreeLayer();
    }
    const SDL_Rect clip{static_cast<int>(vp.x), static_cast<int>(vp.y), key.width, key.height};
    SDL_RenderSetClipRect(renderer_, &clip);
  }
  if (layered && layer_ && SameKey(key, layerKey_)) {
    recentKey_ = layerKey_;
    stats_.sprites += static_cast<int>(key.draws.size());
    stats_.layered += static_cast<int>(key.draws.size());
    return true;
  }
  const bool firstPlanned = !key.draws.empty() && count > 0;
  FillBackground(firstPlanned ? &key.draws.front() : nullptr, firstPlanned, vp);
  for (const SpriteDraw& d : key.draws) DrawPlanned(d);
  stats_.sprites += static_cast<int>(key.draws.size());
  if (layered) recentKey_ = std::move(key);
  return false;
}

// Lays the layer down at its own size, replacing pixels within the current clip. layer_ must
// exist, as it does once DrawBottom has returned true.
void SdlRenderer::CopyLayer(const Viewport& vp) {
  int w = 0, h = 0;
  SDL_QueryTexture(layer_, nullptr, nullptr, &w, &h);
  SDL_SetTextureBlendMode(layer_, SDL_BLENDMODE_NONE);
  const SDL_FRect dst{vp.x, vp.y, static_cast<float>(w), static_cast<float>(h)};
  SDL_RenderCopyF(renderer_, layer_, nullptr, &dst);
}

// Exact comparison, floats included: a shift by a fraction of a pixel counts as different, because
// filtering may show it.
bool SdlRenderer::SameDraw(const SpriteDraw& a, const SpriteDraw& b) {
  auto same = [](SDL_Color x, SDL_Color y) { return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a; };
  if (a.tex.texture != b.tex.texture || a.tex.serial != b.tex.serial || !same(a.color, b.color) || a.quad != b.quad ||
      a.flip != b.flip || a.angle != b.angle || a.dst.x != b.dst.x || a.dst.y != b.dst.y || a.dst.w != b.dst.w ||
      a.dst.h != b.dst.h)
    return false;
  if (a.quad)
    for (int i = 0; i < 4; ++i) {
      const SDL_Vertex &p = a.corners[i], &q = b.corners[i];
      if (p.position.x != q.position.x || p.position.y != q.position.y || !same(p.color, q.color) ||
          p.tex_coord.x != q.tex_coord.x || p.tex_coord.y != q.tex_coord.y)
        return false;
    }
  return true;
}

// The background's alpha is left out, because DrawBottom fills with 255 in its place.
bool SdlRenderer::SameKey(const LayerKey& a, const LayerKey& b) {
  if (a.width != b.width || a.height != b.height || a.background.r != b.background.r ||
      a.background.g != b.background.g || a.background.b != b.background.b || a.draws.size() != b.draws.size())
    return false;
  for (size_t i = 0; i < a.draws.size(); ++i)
    if (!SameDraw(a.draws[i], b.draws[i])) return false;
  return true;
}

// Resetting the key along with the texture keeps a later frame from matching a layer that is gone.
void SdlRenderer::FreeLayer() {
  if (layer_) SDL_DestroyTexture(layer_);
  layer_ = nullptr;
  layerKey_ = {};
}

void SdlRenderer::SetStaticLayer(bool enabled) {
  layerEnabled_ = enabled;
  if (!enabled) FreeLayer();
}

namespace {
// Within a pixel of the texture's own size: copy it pixel for pixel, on whole pixels (a stretch
// by a fraction of a pixel costs a filtered blit and blurs).
bool Snap(const SpriteTexture& tex, SDL_FRect* dst) {
  // For a texture 100 wide, a box at x 10.1 and 100.6 wide has the copy centred in it: 10.1 + 0.3
  // rounds to 10. A box off by a pixel or more is left untouched.
  if (std::abs(dst->w - tex.width) >= 1 || std::abs(dst->h - tex.height) >= 1) return false;
  *dst = {std::round(dst->x + (dst->w - tex.width) * 0.5f), std::round(dst->y + (dst->h - tex.height) * 0.5f),
          static_cast<float>(tex.width), static_cast<float>(tex.height)};
  return true;
}
}  // namespace

// Finds the output rows a sprite fills from side to side with opaque pixels, clipped to the
// viewport; false when it finds none. Turned, flipped, translucent or stretched pictures are
// refused, since their bands no longer stand for opaque output pixels.
bool SdlRenderer::CoveredRows(const SpriteDraw& d, const Viewport& vp, int* top, int* bottom) {
  if (d.quad || d.angle != 0 || d.flip != SDL_FLIP_NONE || d.color.a != 255 || !d.tex.texture || !d.tex.bands)
    return false;
  SDL_FRect dst = d.dst;
  if (!Snap(d.tex, &dst)) return false;
  // The longest run of bands that reach across the whole viewport.
  int bestTop = 0, bestBottom = 0, runTop = -1;
  // Bands follow each other from the top, so neighbouring ones that reach across join: 0 to 40
  // narrow, then 40 to 100 and 100 to 160 across, give a run of 40 to 160.
  for (const OpaqueBand& b : *d.tex.bands) {
    const bool across = dst.x + b.left <= vp.x && dst.x + b.right >= vp.x + vp.w;
    if (!across) {
      runTop = -1;
      continue;
    }
    if (runTop < 0) runTop = b.top;
    if (b.bottom - runTop > bestBottom - bestTop) bestTop = runTop, bestBottom = b.bottom;
  }
  *top = std::max(static_cast<int>(vp.y), static_cast<int>(dst.y) + bestTop);
  *bottom = std::min(static_cast<int>(vp.y + vp.h), static_cast<int>(dst.y) + bestBottom);
  return *bottom > *top;
}

// Copies an unturned picture, blending as little of it as its opacity allows. Tint and blend mode
// stay on a texture after a copy, so they are set anew here.
void SdlRenderer::Copy(const SpriteTexture& tex, const SDL_FRect& where, SDL_Color color, int flip) {
  SDL_SetTextureColorMod(tex.texture, color.r, color.g, color.b);
  SDL_SetTextureAlphaMod(tex.texture, color.a);
  SDL_FRect dst = where;
  const bool unscaled = Snap(tex, &dst);
  // A stand-in for a size not made yet (a zoom) is mostly opaque pictures stretched: their
  // opaque bands are stretched without blending too.
  const bool stretchedStandIn = software_ && tex.standIn && !unscaled;
  // Splitting into bands costs several copies, so at least an eighth must be opaque: 2500 pixels
  // of a 200 by 100 picture. A translucent tint rules it out, and so does a flip, as bands
  // describe the unflipped columns.
  if (color.a == 255 && flip == SDL_FLIP_NONE && (unscaled || stretchedStandIn) && tex.bands && !tex.Opaque() &&
      tex.OpaqueArea() * 8 >= static_cast<long>(tex.width) * tex.height) {
    CopyByBands(tex, dst);
    return;
  }
  SDL_SetTextureBlendMode(tex.texture, tex.Opaque() && color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  if (flip == SDL_FLIP_NONE) SDL_RenderCopyF(renderer_, tex.texture, nullptr, &dst);
  else SDL_RenderCopyExF(renderer_, tex.texture, nullptr, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
}

// Draws the picture in rows of pieces. The bands must run from the top down without gaps, as
// held-back blended rows reach from one band's top to another's.
void SdlRenderer::CopyByBands(const SpriteTexture& tex, const SDL_FRect& dst) {
  // Blend only beside the opaque columns of each band; those are a plain copy. Bands with
  // nothing opaque run together into one blended copy. Stretched, each piece ends on the whole
  // pixel its edge falls in, so neighbours meet without a gap.
  const float kx = dst.w / static_cast<float>(tex.width), ky = dst.h / static_cast<float>(tex.height);
  const bool exact = kx == 1 && ky == 1;
  // Both neighbours of an edge get it from the same sum: from origin 0 at 1.5 times, column 3
  // falls at 4.5 and rounds to 5, where one piece ends and the next begins.
  auto at = [exact](float origin, int i, float k) { return exact ? origin + i : std::round(origin + i * k); };
  {
    auto copy = [&](int x, int y, int w, int h, bool blend) {
      if (w <= 0 || h <= 0) return;
      SDL_SetTextureBlendMode(tex.texture, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
      const SDL_Rect src{x, y, w, h};
      const float x0 = at(dst.x, x, kx), y0 = at(dst.y, y, ky);
      const SDL_FRect part{x0, y0, at(dst.x, x + w, kx) - x0, at(dst.y, y + h, ky) - y0};
      if (part.w <= 0 || part.h <= 0) return;
      // Stretched, an opaque piece takes the nearest pixel: SDL stretches those several times
      // faster than filtered, and the piece is sharp once the size asked for is made.
      if (!exact && !blend) SDL_SetTextureScaleMode(tex.texture, SDL_ScaleModeNearest);
      SDL_RenderCopyF(renderer_, tex.texture, &src, &part);
      if (!exact && !blend) {
        SDL_RenderFlush(renderer_);  // a queued copy reads the mode when it runs
        SDL_SetTextureScaleMode(tex.texture, SDL_ScaleModeLinear);
      }
    };
    int pending = -1;  // top row of blended rows not yet drawn
    for (const OpaqueBand& b : *tex.bands) {
      if (b.right <= b.left) {
        if (pending < 0) pending = b.top;
        continue;
      }
      if (pending >= 0) copy(0, pending, tex.width, b.top - pending, true), pending = -1;
      // In a picture 200 wide with columns 20 to 180 opaque, 0 to 20 and 180 to 200 are blended
      // and the middle is copied plain; a side of no width is skipped.
      const int rows = b.bottom - b.top;
      copy(0, b.top, b.left, rows, true);
      copy(b.left, b.top, b.right - b.left, rows, false);
      copy(b.right, b.top, tex.width - b.right, rows, true);
    }
    if (pending >= 0) copy(0, pending, tex.width, tex.height - pending, true);
  }
}

// Carries out a plan in one of three ways: a straight copy, a copy turned about its centre, or a
// textured quad for slanted pictures.
void SdlRenderer::DrawPlanned(const SpriteDraw& d) {
  if (!d.quad && d.angle == 0) {
    Copy(d.tex, d.dst, d.color, d.flip);
    return;
  }
  if (!d.quad) {
    SDL_SetTextureColorMod(d.tex.texture, d.color.r, d.color.g, d.color.b);
    SDL_SetTextureAlphaMod(d.tex.texture, d.color.a);
    SDL_SetTextureBlendMode(d.tex.texture, SDL_BLENDMODE_BLEND);
    SDL_RenderCopyExF(renderer_, d.tex.texture, nullptr, &d.dst, d.angle, nullptr,
                      static_cast<SDL_RendererFlip>(d.flip));
    return;
  }
  // No tint is set here, as the corners carry the colour.
  SDL_SetTextureBlendMode(d.tex.texture, SDL_BLENDMODE_BLEND);
  static const int kQuad[6] = {0, 1, 2, 0, 2, 3};
  SDL_RenderGeometry(renderer_, d.tex.texture, d.corners, 4, kQuad, 6);
}

// Plans a picture that stands upright on screen, maybe mirrored, as a copy into its bounding box.
// Of a named picture the cache may return just a part covering what shows, and then dst shrinks to
// that part's place.
bool SdlRenderer::PlanStraight(SpriteRenderer& s, const SDL_FRect& box, float wpx, float hpx, bool mirrorX,
                               bool mirrorY, const Viewport& vp, SDL_Color bake, const Texture2D* swap,
                               SpriteDraw* out) {
  const std::shared_ptr<Sprite>& runtime = s.RuntimeSprite();
  out->flip = (mirrorX ? SDL_FLIP_HORIZONTAL : 0) | (mirrorY ? SDL_FLIP_VERTICAL : 0);
  // What shows of the picture, in its own pixels (a close-up may show a little of a large one).
  const float sx = wpx / box.w, sy = hpx / box.h;
  // A box at -100 and 400 wide, in a viewport from 0 to 1000, shows its pixels 100 to 400.
  float u0 = (std::max(box.x, vp.x) - box.x) * sx, u1 = (std::min(box.x + box.w, vp.x + vp.w) - box.x) * sx;
  float v0 = (std::max(box.y, vp.y) - box.y) * sy, v1 = (std::min(box.y + box.h, vp.y + vp.h) - box.y) * sy;
  // The picture is asked for unmirrored, so the range is counted from the other side: 100 to 400
  // of 400 becomes 0 to 300. make_pair reads both old values before either is overwritten.
  if (mirrorX) std::tie(u0, u1) = std::make_pair(wpx - u1, wpx - u0);
  if (mirrorY) std::tie(v0, v1) = std::make_pair(hpx - v1, hpx - v0);
  const SDL_FRect visible{u0, v0, u1 - u0, v1 - v0};
  out->tex = runtime ? sprites_.GetRuntime(*runtime, bake, swap) : sprites_.Get(s.Sprite, wpx, hpx, bake, swap, &visible);
  out->dst = box;
  if (out->tex.IsPart()) {
    // The part's place in the box, as fractions of the picture.
    const SpriteTexture& t = out->tex;
    // A part from 100, 100 wide, of a full width of 400 lies at 0.25 to 0.5; mirrored that is 0.5
    // to 0.75.
    float f0 = static_cast<float>(t.partX) / t.fullWidth, f1 = static_cast<float>(t.partX + t.width) / t.fullWidth;
    float g0 = static_cast<float>(t.partY) / t.fullHeight, g1 = static_cast<float>(t.partY + t.height) / t.fullHeight;
    if (mirrorX) std::tie(f0, f1) = std::make_pair(1 - f1, 1 - f0);
    if (mirrorY) std::tie(g0, g1) = std::make_pair(1 - g1, 1 - g0);
    out->dst = {box.x + f0 * box.w, box.y + g0 * box.h, (f1 - f0) * box.w, (g1 - g0) * box.h};
  }
  // With the mirrored pixels in a texture of their own, Copy can use opaque bands, which it does
  // not for a flip.
  if (software_ && out->flip != SDL_FLIP_NONE && out->tex.texture) {
    const SpriteTexture mirrored = sprites_.Mirrored(out->tex, out->flip);
    if (mirrored.texture != out->tex.texture) out->tex = mirrored, out->flip = SDL_FLIP_NONE;
  }
  return out->tex.texture != nullptr;
}

// Works out how a sprite is to be drawn without drawing it, so plans can be compared between
// frames. False means nothing to draw: no picture, fully transparent, outside the viewport, too
// small, or no texture.
bool SdlRenderer::PlanSprite(SpriteRenderer& s, const CameraView& view, const Viewport& vp, SpriteDraw* out) {
  const std::shared_ptr<Sprite>& runtime = s.RuntimeSprite();
  if (s.Sprite.empty() && !runtime) return false;
  const std::optional<Vec2> natural =
      runtime ? std::optional<Vec2>(Vec2{static_cast<float>(runtime->Rect().width),
                                         static_cast<float>(runtime->Rect().height)})
              : sprites_.NaturalSize(s.Sprite);
  if (!natural) return false;
  const SDL_Color color = ToSdl(s.Color);
  if (color.a == 0) return false;
  // Baked tints come with the texture; otherwise the copy tints.
  const SDL_Color bake = sprites_.BakesTints() ? color : kNoTint;
  out->color = sprites_.BakesTints() ? kNoTint : color;
  const Texture2D* swap = s.MaterialIfAny() ? s.MaterialIfAny()->SwapTable() : nullptr;
  // Runtime sprites are their own pixels, scaled by the copy; named pictures come at this size.
  auto picture = [&](float w, float h, SDL_Color tint) {
    return runtime ? sprites_.GetRuntime(*runtime, tint, swap) : sprites_.Get(s.Sprite, w, h, tint, swap);
  };
  const float ppu = runtime ? runtime->PixelsPerUnit() : s.PixelsPerUnit > 0 ? s.PixelsPerUnit : 100;
  const Vec2 pivot = runtime ? runtime->Pivot() : s.Pivot;
  // Both sides of Size must be set to count; otherwise the natural size applies, 200 pixels at 100
  // per unit being 2 units.
  const Vec2 size = s.Size.x > 0 && s.Size.y > 0 ? s.Size : *natural / ppu;
  const Node& node = *s.GetNode();
  const Vec2 o = node.TransformPoint({0, 0});
  // The node's origin is taken off, leaving the world steps of one local unit along x and y, with
  // turn and scale in them.
  const Vec2 ex = node.TransformPoint({1, 0}) - o, ey = node.TransformPoint({0, 1}) - o;
  const float z = node.Position().z;
  // Local -> screen is affine: origin plus a screen step per local unit along x and y.
  const Vec2 so = view.Apply(Vec3(o, z));
  const Vec2 ax = view.Apply(Vec3(o + ex, z)) - so, ay = view.Apply(Vec3(o + ey, z)) - so;
  const float left = -pivot.x * size.x, right = left + size.x;
  const float bottom = -pivot.y * size.y, top = bottom + size.y;
  auto at = [&](float x, float y) { return so + ax * x + ay * y; };
  // The picture's own corners on screen, flips included.
  const float px0 = s.FlipX ? right : left, px1 = s.FlipX ? left : right;
  const float py0 = s.FlipY ? bottom : top, py1 = s.FlipY ? top : bottom;
  const Vec2 tl = at(px0, py0), tr = at(px1, py0), bl = at(px0, py1), br = at(px1, py1);
  Bounds b;
  for (Vec2 p : {tl, tr, br, bl}) b.Add(p);
  if (!b.Overlaps(vp)) return false;
  const Vec2 toRight = tr - tl, toDown = bl - tl;
  const float wpx = toRight.Length(), hpx = toDown.Length();
  // Under a twentieth of a pixel next to nothing would show, and the divisions and directions
  // below need a length.
  if (wpx < 0.05f || hpx < 0.05f) return false;

  // Unturned, right is 0 and down is 90; mirrored sideways right becomes 180, and upside down
  // makes down 270.
  const int rightDeg = Degrees(toRight), downDeg = Degrees(toDown);
  // Upright (to the nearest degree), maybe mirrored: a straight copy into the bounding box.
  if ((rightDeg == 0 || rightDeg == 180) && (downDeg == 90 || downDeg == 270))
    return PlanStraight(s, {b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0}, wpx, hpx, rightDeg == 180, downDeg == 270, vp,
                        bake, swap, out);
  const Vec2 c = (tl + br) * 0.5f;
  if (software_ && !runtime) {
    // Turned or slanted: drawn turned once into a texture, then copied centred on the quad.
    out->tex = sprites_.GetTurned(s.Sprite, static_cast<int>(std::lround(wpx)), static_cast<int>(std::lround(hpx)),
                                  rightDeg, downDeg, bake, swap);
    if (out->tex.texture) {
      const float w = static_cast<float>(out->tex.width), h = static_cast<float>(out->tex.height);
      // The turn is in the pixels, so angle and flip are left alone and DrawPlanned makes a
      // straight copy.
      out->dst = {c.x - w * 0.5f, c.y - h * 0.5f, w, h};
      return true;
    }
  }
  // Turned (maybe mirrored), not slanted: a rotated copy. Down is a quarter turn clockwise of
  // right, or anticlockwise when mirrored.
  const int turn = ((downDeg - rightDeg) % 360 + 360) % 360;
  // Right at 30 and down at 120 gives 90, a plain turn; down at 300 gives 270, which is mirrored.
  if (turn == 90 || turn == 270) {
    out->tex = picture(wpx, hpx, bake);
    out->dst = {c.x - wpx * 0.5f, c.y - hpx * 0.5f, wpx, hpx};
    // Taken from the vector, not from the whole degrees, so a slow turn does not move in steps.
    out->angle = std::atan2(toRight.y, toRight.x) * kRadToDeg;
    out->flip = turn == 270 ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE;
    return out->tex.texture != nullptr;
  }
  // Slanted: the tint goes into the corner colours, so the picture is fetched without it.
  out->tex = picture(wpx, hpx, kNoTint);
  out->quad = true;
  const Vec2 pts[4] = {tl, tr, br, bl};
  const SDL_FPoint uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (int i = 0; i < 4; ++i) out->corners[i] = {{pts[i].x, pts[i].y}, color, uv[i]};
  return out->tex.texture != nullptr;
}

// Turns a polyline into one triangle command: points to world space, a strip of point pairs per
// piece, a colour by distance, then triangles. Vertices and indices go into the shared buffers of
// frame_, and the command keeps their offsets.
void SdlRenderer::RecordLine(LineRenderer& line, const CameraView& view) {
  if (line.Points.size() < 2 || line.Width <= 0) return;
  const Node& node = *line.GetNode();
  std::vector<Vec2> pts = line.Points;
  float z = 0;
  if (!line.UseWorldSpace) {
    for (Vec2& p : pts) p = node.TransformPoint(p);
    z = node.Position().z;
  }
  // A strip per piece between the breaks; `starts` holds the pair each piece begins with.
  std::vector<Vec2> strip;
  std::vector<size_t> starts;
  size_t from = 0;
  auto addPiece = [&](size_t to) {
    const std::vector<Vec2> piece(pts.begin() + static_cast<long>(from), pts.begin() + static_cast<long>(to));
    const std::vector<Vec2> s = BuildLineStrip(piece, line.Width, line.Loop && line.Breaks.empty());
    if (s.size() >= 4) {
      starts.push_back(strip.size() / 2);
      strip.insert(strip.end(), s.begin(), s.end());
    }
    from = to;
  };
  // Breaks are point indices where a new piece begins: 7 points and a break at 3 give points 0 to
  // 2 and 3 to 6. Indices that do not rise or lie past the end are passed over.
  for (size_t b : line.Breaks)
    if (b > from && b < pts.size()) addPiece(b);
  addPiece(pts.size());
  if (strip.size() < 4) return;
  const size_t pairs = strip.size() / 2;
  auto begins = [&](size_t pairIndex) { return std::find(starts.begin(), starts.end(), pairIndex) != starts.end(); };
  // Colour by distance along the centre line (a jump adds none).
  std::vector<float> along(pairs, 0.f);
  for (size_t i = 1; i < pairs; ++i) {
    Vec2 a = (strip[2 * i - 2] + strip[2 * i - 1]) * 0.5f, b = (strip[2 * i] + strip[2 * i + 1]) * 0.5f;
    along[i] = along[i - 1] + (begins(i) ? 0.f : (b - a).Length());
  }
  // A line without length would divide by 0; with 1 it takes the start colour throughout.
  const float total = along.back() > 0 ? along.back() : 1;
  Command command;
  command.id = &line;
  command.kind = Command::Kind::Line;
  command.firstVertex = static_cast<int>(frame_.vertices.size());
  command.firstIndex = static_cast<int>(frame_.indices.size());
  std::vector<SDL_Vertex>& vertices = frame_.vertices;
  std::vector<int>& indices = frame_.indices;
  std::vector<SDL_Vertex> pair(pairs * 2);
  for (size_t i = 0; i < pairs; ++i) {
    const float t = along[i] / total;
    const Color grad{line.StartColor.r + (line.EndColor.r - line.StartColor.r) * t,
                     line.StartColor.g + (line.EndColor.g - line.StartColor.g) * t,
                     line.StartColor.b + (line.EndColor.b - line.StartColor.b) * t,
                     line.StartColor.a + (line.EndColor.a - line.StartColor.a) * t};
    const SDL_Color c = ToSdl(Multiply(line.Color, grad));
    for (int k = 0; k < 2; ++k) {
      Vec2 p = view.Apply(Vec3(strip[2 * i + k], z));
      pair[2 * i + k] = {{p.x, p.y}, c, {0, 0}};
    }
  }
  // SDL's software rasteriser visits each triangle's whole bounding box: a long slanted segment
  // costs far more than its pixels, so it is cut into pieces a few times as long as it is wide
  // (shorter ones cost more in per-triangle work than they save).
  const float widthPx = line.Width * view.pixelsPerUnit;
  const float piece = software_ ? std::max(16.f, widthPx * 6) : 1e9f;
  auto lerp = [](const SDL_Vertex& a, const SDL_Vertex& b, float t) {
    auto mix = [t](Uint8 x, Uint8 y) { return static_cast<Uint8>(std::lround(x + (y - x) * t)); };
    return SDL_Vertex{{a.position.x + (b.position.x - a.position.x) * t, a.position.y + (b.position.y - a.position.y) * t},
                      {mix(a.color.r, b.color.r), mix(a.color.g, b.color.g), mix(a.color.b, b.color.b),
                       mix(a.color.a, b.color.a)},
                      {0, 0}};
  };
  const int base = command.firstVertex;  // indices count from the line's first vertex
  vertices.push_back(pair[0]);
  vertices.push_back(pair[1]);
  for (size_t i = 0; i + 1 < pairs; ++i) {
    const SDL_Vertex &l0 = pair[2 * i], &r0 = pair[2 * i + 1], &l1 = pair[2 * i + 2], &r1 = pair[2 * i + 3];
    // The first pair of a new piece gets no triangles to the pair before it, which leaves the gap
    // open.
    if (begins(i + 1)) {
      vertices.push_back(l1);
      vertices.push_back(r1);
      continue;
    }
    const float len = std::hypot(l1.position.x - l0.position.x, l1.position.y - l0.position.y);
    const int cuts = std::max(1, static_cast<int>(std::ceil(len / piece)));
    for (int k = 1; k <= cuts; ++k) {
      const float t = static_cast<float>(k) / cuts;
      // Index of the last pair pushed so far, counted from the line's first vertex: 0 for the
      // first cut, 2 for the next.
      const int a = static_cast<int>(vertices.size()) - 2 - base;
      // The end pair is taken as it is, so the next segment starts on exactly the same points
      // without a crack.
      vertices.push_back(k == cuts ? l1 : lerp(l0, l1, t));
      vertices.push_back(k == cuts ? r1 : lerp(r0, r1, t));
      indices.insert(indices.end(), {a, a + 1, a + 2, a + 1, a + 3, a + 2});
    }
  }
  command.vertexCount = static_cast<int>(vertices.size()) - command.firstVertex;
  command.indexCount = static_cast<int>(indices.size()) - command.firstIndex;
  Bounds b;
  for (size_t i = static_cast<size_t>(command.firstVertex); i < vertices.size(); ++i)
    b.Add({vertices[i].position.x, vertices[i].position.y});
  Record(std::move(command), {b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0});
  ++stats_.lines;
}

void SdlRenderer::Probe(const Image* image, const SDL_FRect& dst, const Node* node) {
  if (!probe_) return;
  CanvasDrawing d;
  d.component = image;
  d.box = d.ink = {dst.x, dst.y, dst.w, dst.h};
  // An image counts as a backdrop when its node has a ScreenFill or its box is at least as large
  // as the output.
  d.backdrop = node->GetComponent<ScreenFill>() != nullptr || (dst.w >= outWidth_ && dst.h >= outHeight_);
  probe_->push_back(std::move(d));
}

// Records the images and texts of one canvas part in the order VisitPart gives the nodes, and
// describes them to the probe if one is set. Sizes are worked out in output pixels first, so
// letters are made at the size shown.
void SdlRenderer::DrawCanvas(Canvas& canvas, const Viewport& vp, bool overSprites) {
  const float scale = canvas.ScaleFor(vp);
  canvas.VisitPart(overSprites, [&](Node* node, const Rect& canvasRect) {
    for (auto& c : node->ComponentsRaw()) {
      if (!c->IsAlive() || !c->Enabled()) continue;
      const Rect r = canvas.ToScreen(canvasRect, vp);
      if (auto* image = dynamic_cast<Image*>(c.get())) {
        const SDL_Color color = ToSdl(Multiply(image->Color, image->stateTint));
        if (color.a == 0 || r.w <= 0 || r.h <= 0) continue;
        ++stats_.images;
        SDL_FRect dst{r.x, r.y, r.w, r.h};
        if (image->Sprite.empty()) {
          Command fill;
          fill.id = image;
          fill.kind = Command::Kind::Fill;
          fill.rect = dst;
          fill.color = color;
          Record(std::move(fill), dst);
          Probe(image, dst, node);
          continue;
        }
        if (image->PreserveAspect)
          if (auto natural = sprites_.NaturalSize(image->Sprite); natural && natural->x > 0 && natural->y > 0) {
            // A 200 by 100 picture in a 300 by 300 box gets the smaller factor, 1.5, so it is 300
            // by 150 and sits 75 from the top.
            const float k = std::min(r.w / natural->x, r.h / natural->y);
            dst = {r.x + (r.w - natural->x * k) * 0.5f, r.y + (r.h - natural->y * k) * 0.5f, natural->x * k,
                   natural->y * k};
          }
        const bool bake = sprites_.BakesTints();
        const Texture2D* swap = image->GetMaterial() ? image->GetMaterial()->SwapTable() : nullptr;
        SpriteTexture tex = sprites_.Get(image->Sprite, dst.w, dst.h, bake ? color : kNoTint, swap);
        if (!tex.texture) continue;
        Command copy;
        copy.id = image;
        copy.sprite.tex = tex;
        copy.sprite.dst = dst;
        copy.sprite.color = bake ? kNoTint : color;
        Record(std::move(copy), {});
        Probe(image, dst, node);
      } else if (auto* text = dynamic_cast<Text*>(c.get())) {
        // A scaled parent (a smaller grid of blocks, a pulsing button) scales the letters too, as
        // it does the box they wrap in.
        float own = 1;
        // A node at 0.5 in a parent at 0.8 gives 0.4, so a font size of 40 at a canvas scale of 2
        // becomes 32 pixels.
        for (const Node* n = node; n && n != canvas.GetNode(); n = n->Parent()) own *= std::abs(n->LocalScale().y);
        const int px = static_cast<int>(std::lround(text->FontSize * scale * own));
        const SDL_Color color = ToSdl(text->Color);
        if (px < 1 || color.a == 0 || text->Value.empty()) continue;
        // Alignment counts row by row through a 3 by 3 grid: 5 is column 2, row 1, so right and
        // middle.
        const int column = static_cast<int>(text->Alignment) % 3, row = static_cast<int>(text->Alignment) / 3;
        // Zero stands for no wrapping, so a wrapping box narrower than a pixel asks for 1.
        const int wrap = text->Wrap ? std::max(1, static_cast<int>(r.w)) : 0;
        TextTexture tex = texts_.Get(text->Value, text->FontFamily(), px, color, wrap, static_cast<TextJustify>(column));
        if (!tex.texture) continue;
        ++stats_.texts;
        const float x = column == 0 ? r.x : column == 1 ? r.x + (r.w - tex.width) * 0.5f : r.x + r.w - tex.width;
        const float y = row == 0 ? r.y : row == 1 ? r.y + (r.h - tex.height) * 0.5f : r.y + r.h - tex.height;
        // Whole pixels keep glyphs crisp.
        Command copy;
        copy.id = text;
        copy.kind = Command::Kind::Text;
        copy.text = tex;
        const SDL_FRect at{std::round(x), std::round(y), static_cast<float>(tex.width), static_cast<float>(tex.height)};
        copy.rect = at;
        Record(std::move(copy), at);
        if (probe_) {
          CanvasDrawing d;
          d.kind = CanvasDrawing::Kind::Text;
          d.component = text;
          d.box = r;
          d.ink = {at.x + tex.ink.x, at.y + tex.ink.y, static_cast<float>(tex.ink.w), static_cast<float>(tex.ink.h)};
          d.text = text->Value, d.family = text->FontFamily();
          d.pixelSize = px, d.wrap = wrap, d.lines = tex.lines;
          // The nearest button above decides; the search stops there even when it is not a pill.
          for (const Node* n = node; n && n != canvas.GetNode(); n = n->Parent())
            if (n->GetComponent<Button>()) {
              // Only a pill with rounded ends (its picture is a "Button"); a tile is a plain box.
              const auto* pill = n->GetComponent<Image>();
              if (auto* rt = n->GetComponent<RectTransform>(); rt && pill && pill->Sprite.rfind("Button", 0) == 0)
                d.button = canvas.ToScreen(rt->CanvasRect(), vp);
              break;
            }
          probe_->push_back(std::move(d));
        }
      }
    }
  });
}

// Reads the current target back. On failure the image has a width and height of 0, for which Empty
// is true.
PixelImage SdlRenderer::ReadPixels() {
  PixelImage img;
  int w, h;
  OutputSize(&w, &h);
  if (w <= 0 || h <= 0) return img;
  img.width = w;
  img.height = h;
  img.rgba.resize(static_cast<size_t>(w) * h * 4);
  if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, img.rgba.data(), w * 4) != 0) {
    LogError(std::string("Could not read pixels: ") + SDL_GetError());
    return {};
  }
  return img;
}

// Draws the world into a texture of the given size and reads it back, then restores the target and
// the sharpening mode. The world keeps the captured screen size until the next Draw sets it again.
PixelImage SdlRenderer::Capture(World& world, int width, int height) {
  SDL_Texture* target =
      SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
  if (!target) {
    LogError(std::string("No render target: ") + SDL_GetError());
    return {};
  }
  SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
  SDL_SetRenderTarget(renderer_, target);
  // A picture is what it is once settled: nothing stands in for a size not made yet.
  const bool deferred = sprites_.DefersSharpening();
  sprites_.FinishSharpening();
  sprites_.SetDeferredSharpening(false);
  Draw(world);
  sprites_.SetDeferredSharpening(deferred);
  // Read before the target is put back, since ReadPixels takes the current one.
  PixelImage img = ReadPixels();
  SDL_SetRenderTarget(renderer_, previous);
  SDL_DestroyTexture(target);
  return img;
}

void RegisterRenderTypes() {
  RegisterType<Camera>();
  RegisterType<SpriteRenderer>();
  RegisterType<LineRenderer>();
  RegisterType<Static>();
}

}  // namespace engine
