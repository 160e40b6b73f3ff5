#pragma once
// What the sprite cache does to pixels: SVGs rasterised into 32-bit ARGB surfaces, pictures
// turned, recoloured, tinted and mirrored, and the opaque bands a copy may skip blending in.
#include <SDL2/SDL.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

// Rows [top, bottom) of a picture whose columns [left, right) are all fully opaque.
struct OpaqueBand {
  int top = 0, bottom = 0, left = 0, right = 0;
};

// Bands of a 32-bit ARGB surface; rows with only narrow opaque runs are bands with none.
std::vector<OpaqueBand> FindOpaqueBands(const SDL_Surface* argb);

// The SVG text rasterised at width x height as a 32-bit ARGB surface, seams closed; nullptr
// (the reason in SDL's error) when it does not rasterise. Safe on any thread.
SDL_Surface* RasteriseSvg(const std::string& svg, int width, int height);
// The same mapping done on pixels, `right` and `down` being where one pixel's steps go (scaled
// vectors scale the picture): a 32-bit ARGB surface turned into its bounding box, sampled
// bilinearly (weighted by alpha, so edges fade out rather than darken). nullptr when the matrix
// folds the picture flat.
SDL_Surface* TurnSurface(const SDL_Surface* argb, Vec2 right, Vec2 down);

// A colour table as drawing applies it: a pixel whose red channel is a set entry takes that
// entry's colour (its alpha times the entry's).
struct SwapPalette {
  std::array<uint32_t, 256> argb{};  // the entry's colour, 0xAARRGGBB
  std::array<bool, 256> set{};       // entry not fully transparent black
  bool translucent = false;          // some set entry has alpha below 255
  // Recolours a 32-bit ARGB surface in place.
  void Apply(SDL_Surface* argb) const;
};

// Where two shapes of a picture meet, the rasteriser leaves the shared edge a little short of
// opaque: such pixels between opaque neighbours are made opaque. 32-bit ARGB, in place.
void CloseSeams(SDL_Surface* argb);
// Every channel times the tint's, in place.
void Tint(SDL_Surface* argb, SDL_Color tint);
// Mirrors a 32-bit surface in place (SDL_FLIP_HORIZONTAL and/or SDL_FLIP_VERTICAL).
void MirrorSurface(SDL_Surface* s, int flip);

}  // namespace engine
