#pragma once
// Fonts by (family, pixel size) and rendered text as textures, keyed by everything that changes
// the pixels: text, font, size, colour, wrap width and alignment. Held up to a byte budget, the
// text drawn longest ago going first, so a running clock does not pile up textures.
#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <cstdint>

#include <filesystem>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/AssetSource.h"

namespace engine {

enum class TextJustify { Left, Center, Right };

struct TextTexture {
  SDL_Texture* texture = nullptr;
  int width = 0, height = 0;
  SDL_Rect ink{};  // where its letters' pixels are, within the texture
  int lines = 0;   // lines it was set in
  uint64_t serial = 0;  // never the same for two textures made (see SpriteTexture::serial)
};

class TextCache {
 public:
  explicit TextCache(SDL_Renderer* renderer) : renderer_(renderer) {}
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  // Fonts are read from the content as Fonts/<family>.ttf. A family missing there (or unreadable)
  // takes the face built into the program (DejaVu Sans, made bold for a bold family), said once in
  // the log, so text never goes blank.
  void SetRoot(const std::filesystem::path& assetRoot);
  TTF_Font* Font(const std::string& family, int pixelSize);
  // The text rendered in `color`, its alpha included. wrapWidth 0: break only at '\n'.
  TextTexture Get(const std::string& text, const std::string& family, int pixelSize, SDL_Color color,
                  int wrapWidth, TextJustify justify);

  // Lines `text` takes when set this way (0 for no font): what a layout check compares.
  int Lines(const std::string& text, const std::string& family, int pixelSize, int wrapWidth);

  // Call once per frame: drops the text drawn longest ago (never this frame's) while over budget.
  void EndFrame();
  void Clear();
  size_t TextureCount() const { return textures_.size(); }
  size_t Bytes() const { return bytes_; }
  void SetByteBudget(size_t bytes) { budget_ = bytes; }
  static constexpr size_t kDefaultBudget = 4u << 20;
  int Renders() const { return renders_; }

 private:
  struct Entry {
    TextTexture tex;
    long long lastUsed = 0;
  };
  std::shared_ptr<const std::string> FontBytes(const std::string& family);

  SDL_Renderer* renderer_;
  std::filesystem::path root_;
  std::shared_ptr<const AssetSource> source_;
  std::map<std::string, std::shared_ptr<const std::string>> fontFiles_;  // null: not in the content
  std::map<std::pair<std::string, int>, TTF_Font*> fonts_;
  std::unordered_map<std::string, Entry> textures_;
  long long frame_ = 0;
  size_t bytes_ = 0;
  size_t budget_ = kDefaultBudget;
  int renders_ = 0;
};

}  // namespace engine
