#pragma once
// Edits of SVG text before it is rasterised: the picture at a size, a part of it, turned, or in
// the colours of a table.
#include <optional>
#include <string>

#include "engine/core/Math.h"
#include "engine/render/PictureOps.h"

namespace engine {

// The size a picture declares: width/height of the root <svg>, else its viewBox.
std::optional<Vec2> SvgNaturalSize(const std::string& svgText);
// The same picture declared at width x height and stretched to fill it, whatever its aspect.
std::string SvgAtSize(const std::string& svgText, int width, int height);
// The part of the picture stretched to fullWidth x fullHeight that lies at (x, y), width x height
// pixels of it, as a picture of that size.
std::string SvgPart(const std::string& svgText, int fullWidth, int fullHeight, int x, int y, int width, int height);
// The picture stretched to width x height, then mapped by the 2x2 matrix whose columns are where
// its right and down directions go (unit vectors), drawn into its bounding box, whose size is
// returned in boxWidth/boxHeight. For rotated, mirrored or slanted sprites.
std::string SvgTransformed(const std::string& svgText, int width, int height, Vec2 right, Vec2 down,
                           int* boxWidth, int* boxHeight);

// The picture with the table applied to the colours it is drawn with (#RRGGBB, #RGB and rgb()
// values), so that edges the rasteriser smooths blend the new colours rather than ringing the
// swapped area in the old ones. For opaque entries; translucent ones go through the pixels.
std::string SvgWithPalette(const std::string& svgText, const SwapPalette& palette);

}  // namespace engine
