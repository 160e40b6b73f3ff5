#pragma once
// Decides whether a randomly dressed object shows its alternative set of sprites.

namespace rr {

class IAltSpritesChecker {
 public:
  virtual ~IAltSpritesChecker() = default;
  virtual bool CanUseAltSprites() = 0;
};

}  // namespace rr
