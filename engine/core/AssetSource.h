#pragma once
// Where content is read from: a folder (the source tree, tests) or one packed file (the installed
// game, and Android, where the content sits inside the app's package; see AssetPack.h). Every read
// goes through SDL's I/O, which on Android opens the package's assets by the same relative names,
// so a phone loads its pack exactly as the desktop tests load theirs.
//
// Assets are named by relative paths with '/' ("Sprites/Puck.svg").
#include <SDL2/SDL_rwops.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class AssetSource {
 public:
  virtual ~AssetSource() = default;

  // The source at `location`: a pack when the file there is one (or claims to be, by its first
  // bytes or its name ending in ".pack"), else a folder. Opened once and shared while anyone holds
  // it; a pack changed on disk since is opened again.
  static std::shared_ptr<const AssetSource> At(const std::filesystem::path& location);

  const std::filesystem::path& Location() const { return location_; }
  // The file's bytes; nullopt when there is none. A folder or a device under that name throws
  // ContentError naming it; a pack's entry whose bytes are not what its index says is logged (once)
  // and reads as missing.
  virtual std::optional<std::string> Read(const std::string& name) const = 0;
  virtual bool Exists(const std::string& name) const = 0;
  // Names (with extension) of the files directly in `folder`, sorted.
  virtual std::vector<std::string> List(const std::string& folder) const = 0;
  // Why nothing can be read from here (a pack whose index is unreadable); empty when usable.
  virtual std::string Fault() const { return {}; }
  // The file as an SDL stream owning its bytes (closing it frees them); nullptr when missing.
  SDL_RWops* OpenRW(const std::string& name) const;

 protected:
  explicit AssetSource(std::filesystem::path location) : location_(std::move(location)) {}

 private:
  std::filesystem::path location_;
};

// An SDL stream reading shared bytes; closing it lets go of them (fonts keep one per size).
SDL_RWops* RWFromShared(std::shared_ptr<const std::string> bytes);

}  // namespace engine
