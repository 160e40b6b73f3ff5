// ricochet-rink-pack ASSET_DIR OUT.pack: the content folder as one pack (engine/core/AssetPack.h),
// as the build makes it for the installed game and the Android package.
#include <cstdio>
#include <string>

#include "engine/core/AssetPack.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: ricochet-rink-pack ASSET_DIR OUT.pack\n");
    return 2;
  }
  std::string error;
  if (!engine::WritePack(argv[1], argv[2], error)) {
    std::fprintf(stderr, "ricochet-rink-pack: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
