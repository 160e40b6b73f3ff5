/*
 * Holds what to show and stays in the draw list while enabled. The picture comes either from a
 * sprite handed over in code or from the name in `Sprite`, and the name decides: GetSprite takes
 * the held sprite while the names match, else loads by name.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "engine/render/DrawList.h"

namespace engine {

void SpriteRenderer::Reflect(Fields<SpriteRenderer>& f) {
  f.Field("Sprite", &SpriteRenderer::Sprite)
      .Field("Color", &SpriteRenderer::Color)
      .Field("PixelsPerUnit", &SpriteRenderer::PixelsPerUnit)
      .Field("Pivot", &SpriteRenderer::Pivot)
      .Field("SortingLayer", &SpriteRenderer::SortingLayer)
      .Field("OrderInLayer", &SpriteRenderer::OrderInLayer)
      .Field("FlipX", &SpriteRenderer::FlipX)
      .Field("FlipY", &SpriteRenderer::FlipY)
      .Field("Size", &SpriteRenderer::Size);
}

void SpriteRenderer::OnEnable() { DrawList::Add(this, DrawKind::Sprite); }
void SpriteRenderer::OnDisable() { DrawList::Remove(this); }

void SpriteRenderer::SetSprite(std::shared_ptr<engine::Sprite> sprite) {
  runtimeSprite_ = std::move(sprite);
  // A null sprite empties the name too, leaving GetSprite nothing to load.
  Sprite = runtimeSprite_ ? runtimeSprite_->Name() : std::string();
}

const std::shared_ptr<engine::Sprite>& SpriteRenderer::RuntimeSprite() const {
  // The result is a reference, so the empty case needs an object that outlives the call.
  static const std::shared_ptr<engine::Sprite> none;
  // Compared on each call, since `Sprite` is public and can change without SetSprite.
  return runtimeSprite_ && runtimeSprite_->Name() == Sprite ? runtimeSprite_ : none;
}

std::shared_ptr<engine::Sprite> SpriteRenderer::GetSprite() const {
  if (const auto& runtime = RuntimeSprite()) return runtime;
  if (Sprite.empty()) return nullptr;
  const World* world = GetWorld();
  const Resources* resources = world ? world->GetResources() : nullptr;
  if (!resources) return nullptr;
  return LoadSprite(resources->Root(), Sprite, Pivot, PixelsPerUnit);
}

Material& SpriteRenderer::GetMaterial() {
  if (!material_) material_ = std::make_unique<Material>();
  return *material_;
}

}  // namespace engine
