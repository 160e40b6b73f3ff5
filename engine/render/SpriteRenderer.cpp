#include "engine/render/SpriteRenderer.h"

#include "engine/core/FieldCodec.h"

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

}  // namespace engine
