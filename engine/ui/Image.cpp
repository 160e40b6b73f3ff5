/*
 * Lists the fields of an Image that content can set; stateTint and the material are left out.
 */
#include "engine/ui/Image.h"

#include "engine/core/FieldCodec.h"

namespace engine {

void Image::Reflect(Fields<Image>& f) {
  f.Field("Sprite", &Image::Sprite)
      .Field("Color", &Image::Color)
      .Field("PreserveAspect", &Image::PreserveAspect)
      .Field("RaycastTarget", &Image::RaycastTarget);
}

}  // namespace engine
