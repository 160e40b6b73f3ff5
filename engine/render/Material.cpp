/*
 * Stores textures by property name and mirrors the swap table in its own pointer.
 */
#include "engine/render/Material.h"

namespace engine {

void Material::SetTexture(const std::string& property, std::shared_ptr<Texture2D> texture) {
  // Copied before the move below empties the pointer; null clears both.
  if (property == kSwapTextureProperty) swapTable_ = texture;
  if (texture) textures_[property] = std::move(texture);
  else textures_.erase(property);
}

Texture2D* Material::GetTexture(const std::string& property) const {
  auto it = textures_.find(property);
  return it == textures_.end() ? nullptr : it->second.get();
}

}  // namespace engine
