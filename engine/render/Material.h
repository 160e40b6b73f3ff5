#pragma once
// How a sprite or an interface image is drawn beyond its picture and tint: named texture
// properties the drawing reads. A renderer's material is its own instance, so setting a property
// on it changes that renderer alone.
#include <map>
#include <memory>
#include <string>

#include "engine/render/Texture2D.h"

namespace engine {

// A 256 x 1 colour table indexed by each pixel's palette value (its red channel): a pixel whose
// entry is not fully transparent black is drawn in the entry's colour.
inline constexpr const char* kSwapTextureProperty = "_SwapTex";

class Material {
 public:
  void SetTexture(const std::string& property, std::shared_ptr<Texture2D> texture);
  // nullptr when not set.
  Texture2D* GetTexture(const std::string& property) const;
  bool HasTexture(const std::string& property) const { return GetTexture(property) != nullptr; }

  // The colour table the drawing applies, when set (kept apart so a frame need not look it up
  // by name).
  Texture2D* SwapTable() const { return swapTable_.get(); }

 private:
  std::map<std::string, std::shared_ptr<Texture2D>> textures_;
  std::shared_ptr<Texture2D> swapTable_;
};

}  // namespace engine
