/*
 * Opens fonts and turns strings into textures, keeping both for reuse. Get looks the text up by a
 * key of its settings; on a miss it asks Font for the face, which in turn takes the file's bytes
 * from FontBytes, then renders and stores the result. A frame counter stamps each entry when it is
 * used, and EndFrame advances it and uses the stamps to choose what to drop once the byte total
 * passes the budget. The cache owns the textures it hands out, so a returned pointer is good only
 * until its entry is dropped or cleared.
 */
#include "engine/render/TextCache.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/render/CacheEviction.h"
#include "engine/render/BuiltinFont.h"
#include "engine/render/SpriteCache.h"

namespace engine {

// Must run while the renderer and SDL_ttf are still up: destroying a renderer frees its textures,
// and fonts may not be closed after TTF_Quit.
TextCache::~TextCache() {
  Clear();
  for (auto& [key, font] : fonts_)
    if (font) TTF_CloseFont(font);
}

void TextCache::SetRoot(const std::filesystem::path& assetRoot) {
  // The source_ test lets the first call through even when the path equals the initial empty
  // root_.
  if (source_ && assetRoot == root_) return;
  for (auto& [key, font] : fonts_)
    if (font) TTF_CloseFont(font);
  // Remembered misses go along with the open fonts, so each family is looked for again under the
  // new root. The textures must go too, because their keys name the family but not the root.
  fonts_.clear();
  fontFiles_.clear();
  Clear();
  root_ = assetRoot;
  source_ = AssetSource::At(root_);
}

void TextCache::Clear() {
  for (auto& [key, entry] : textures_)
    if (entry.tex.texture) SDL_DestroyTexture(entry.tex.texture);
  textures_.clear();
  bytes_ = 0;
}

std::shared_ptr<const std::string> TextCache::FontBytes(const std::string& family) {
  if (auto it = fontFiles_.find(family); it != fontFiles_.end()) return it->second;
  if (!source_) source_ = AssetSource::At(root_);
  std::shared_ptr<const std::string> bytes;
  if (auto read = source_->Read("Fonts/" + family + ".ttf")) bytes = std::make_shared<const std::string>(std::move(*read));
  // A null result is stored as well, so a missing file is looked for once and not again for every
  // size.
  return fontFiles_[family] = bytes;
}

TTF_Font* TextCache::Font(const std::string& family, int pixelSize) {
  pixelSize = std::clamp(pixelSize, 1, 1000);
  auto key = std::make_pair(family, pixelSize);
  if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
  if (!TTF_WasInit() && TTF_Init() != 0) {
    LogError(std::string("Fonts unavailable: ") + TTF_GetError());
    return fonts_[key] = nullptr;
  }
  TTF_Font* font = nullptr;
  auto bytes = FontBytes(family);
  if (bytes) font = TTF_OpenFontRW(RWFromShared(bytes), 1, pixelSize);
  if (!font) {
    // Some size of this family already in fonts_ means the warning has had its chance. This has to
    // be checked before the new entry is stored below, or it would always find one.
    const bool first = std::none_of(fonts_.begin(), fonts_.end(), [&](auto& f) { return f.first.first == family; });
    if (first)
      LogWarning("No font '" + family + "' (Fonts/" + family + ".ttf" +
                 (bytes ? std::string(": ") + TTF_GetError() : std::string(" not in ") + root_.string()) +
                 "): text uses the built-in face");
    const std::string_view face = BuiltinFontFace();
    // SDL_RWFromConstMem does not copy, so the face's bytes must outlive the font.
    font = TTF_OpenFontRW(SDL_RWFromConstMem(face.data(), static_cast<int>(face.size())), 1, pixelSize);
    if (font && family.find("Bold") != std::string::npos) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
  }
  return fonts_[key] = font;
}

namespace {

// The smallest rectangle holding every pixel the letters touch (a blended surface is 32-bit).
SDL_Rect InkBounds(SDL_Surface* s) {
  if (s->format->BytesPerPixel != 4 || SDL_LockSurface(s) != 0) return {0, 0, s->w, s->h};
  // The bounds start inside out so that the first inked pixel sets all four. With no ink x1 stays
  // -1 and the result is an empty rectangle.
  int x0 = s->w, y0 = s->h, x1 = -1, y1 = -1;
  const Uint32 alpha = s->format->Amask;
  for (int y = 0; y < s->h; ++y) {
    // The pitch is in bytes and may include padding, so rows are stepped as bytes before being
    // read as pixels.
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < s->w; ++x)
      if (row[x] & alpha) {
        x0 = std::min(x0, x), x1 = std::max(x1, x);
        y0 = std::min(y0, y), y1 = std::max(y1, y);
      }
  }
  SDL_UnlockSurface(s);
  if (x1 < 0) return {};
  return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

// A set text is one font height tall and a line skip more for each further line.
int LinesOf(TTF_Font* font, int height) {
  // Half a skip is added to round to the nearest line: with font height 30 and skip 36, a height
  // of 102 gives 1 + (72 + 18) / 36 = 3.
  const int skip = std::max(1, TTF_FontLineSkip(font));
  return 1 + std::max(0, (height - TTF_FontHeight(font) + skip / 2) / skip);
}

}  // namespace

int TextCache::Lines(const std::string& text, const std::string& family, int pixelSize, int wrapWidth) {
  TTF_Font* font = text.empty() ? nullptr : Font(family, pixelSize);
  if (!font) return 0;
  // Renders the text just to measure its height, then discards it; nothing is cached, so each call
  // pays in full.
  SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), SDL_Color{255, 255, 255, 255}, std::max(0, wrapWidth));
  if (!s) return 0;
  const int lines = LinesOf(font, s->h);
  SDL_FreeSurface(s);
  return lines;
}

TextTexture TextCache::Get(const std::string& text, const std::string& family, int pixelSize, SDL_Color color,
                           int wrapWidth, TextJustify justify) {
  if (text.empty()) return {};
  std::string key;
  key.reserve(text.size() + family.size() + 32);
  key.append(text).push_back('\x1f');
  key.append(family).push_back('\x1f');
  key.append(std::to_string(pixelSize)).push_back('/');
  // Alpha is widened before the shift because 255 << 24 does not fit in an int.
  key.append(std::to_string((static_cast<uint32_t>(color.a) << 24) | (color.r << 16) | (color.g << 8) | color.b))
      .push_back('/');
  key.append(std::to_string(wrapWidth)).push_back('/');
  key.push_back(static_cast<char>('0' + static_cast<int>(justify)));
  if (auto it = textures_.find(key); it != textures_.end()) {
    it->second.lastUsed = frame_;
    return it->second.tex;
  }
  TextTexture tex;
  if (TTF_Font* font = Font(family, pixelSize)) {
    // The alignment is a setting of the font, which texts of the same family and size share, so it
    // is set before each render.
    TTF_SetFontWrappedAlign(font, justify == TextJustify::Left     ? TTF_WRAPPED_ALIGN_LEFT
                                  : justify == TextJustify::Center ? TTF_WRAPPED_ALIGN_CENTER
                                                                   : TTF_WRAPPED_ALIGN_RIGHT);
    if (SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), color, std::max(0, wrapWidth))) {
      ++renders_;
      tex.width = s->w;
      tex.height = s->h;
      tex.ink = InkBounds(s);
      tex.lines = LinesOf(font, s->h);
      tex.texture = SDL_CreateTextureFromSurface(renderer_, s);
      tex.serial = NextTextureSerial();
      if (tex.texture) SDL_SetTextureBlendMode(tex.texture, SDL_BLENDMODE_BLEND);
      SDL_FreeSurface(s);
    }
  }
  // Failed renders are stored too, with a null texture, and are not tried again while the entry
  // lasts. The size sum must match the one in EndFrame, or bytes_ would drift.
  textures_[key] = {tex, frame_};
  bytes_ += static_cast<size_t>(tex.width) * tex.height * 4;
  return tex;
}

void TextCache::EndFrame() {
  // Entries used in the frame just ended carry this number, so the strict comparison below keeps
  // them off the list of candidates.
  const long long now = frame_++;
  if (bytes_ <= budget_) return;
  std::vector<std::pair<long long, size_t>> ages;
  for (const auto& [key, e] : textures_)
    if (e.lastUsed < now) ages.emplace_back(e.lastUsed, static_cast<size_t>(e.tex.width) * e.tex.height * 4);
  const long long cut = EvictionCutoff(std::move(ages), bytes_, budget_);
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (it->second.lastUsed <= cut) {
      bytes_ -= static_cast<size_t>(it->second.tex.width) * it->second.tex.height * 4;
      if (it->second.tex.texture) SDL_DestroyTexture(it->second.tex.texture);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace engine
