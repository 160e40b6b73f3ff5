/*
 * Serves asset bytes by name from a plain folder or from one packed file, behind the same
 * interface. AssetSource::At picks the kind and hands out a source that is still in use when it
 * can. A pack's index is read and checked once, in its constructor, into a map that no later call
 * changes, so lookups need no lock; the stream position and the list of damaged names do change
 * and share a mutex. OpenRW builds on Read: it wraps the bytes in an in-memory SDL stream whose
 * callbacks are the Shared functions.
 */
#include "engine/core/AssetSource.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <set>

#include "engine/core/AssetPack.h"
#include "engine/core/LoadContext.h"
#include "engine/core/Log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

struct RWCloser {
  void operator()(SDL_RWops* rw) const {
    if (rw) SDL_RWclose(rw);
  }
};
using RWHandle = std::unique_ptr<SDL_RWops, RWCloser>;

// A positive size is read in one go and the string then trimmed to what arrived. A size of zero or
// below may mean the stream cannot tell its length, so it is read in blocks until nothing comes:
// 10000 bytes arrive as 4096, 4096 and 1808.
std::optional<std::string> ReadAll(SDL_RWops* rw) {
  std::string out;
  const Sint64 size = SDL_RWsize(rw);
  if (size > 0) {
    out.resize(static_cast<size_t>(size));
    out.resize(SDL_RWread(rw, out.data(), 1, out.size()));
  } else {
    char buffer[4096];
    size_t got;
    while ((got = SDL_RWread(rw, buffer, 1, sizeof buffer)) > 0) out.append(buffer, got);
  }
  return out;
}

// The desktop's and the tests' content: files under a folder. On Android a folder source at ""
// would read the package's assets one by one, but cannot list them: the game uses a pack there.
class FolderSource final : public AssetSource {
 public:
  explicit FolderSource(fs::path location) : AssetSource(std::move(location)) {}

  std::optional<std::string> Read(const std::string& name) const override {
    // No file has a NUL in its name: the system would read the name up to it, another file.
    if (name.find('\0') != std::string::npos) return std::nullopt;
    const fs::path path = Location() / name;
    // A folder or a device would read as an endless or absurdly sized file.
    RefuseIfNotAFile(path, name);
    RWHandle rw(SDL_RWFromFile(path.string().c_str(), "rb"));
    if (!rw) return std::nullopt;
    return ReadAll(rw.get());
  }

  bool Exists(const std::string& name) const override {
    if (name.find('\0') != std::string::npos) return false;
    std::error_code ec;
    const fs::path path = Location() / name;
    // Unlike Read, a folder under this name is a plain false, not an error. A path the filesystem
    // does not know goes on to SDL, which on Android can open assets the filesystem cannot see.
    if (fs::exists(path, ec) && !fs::is_regular_file(path, ec)) return false;
    RWHandle rw(SDL_RWFromFile(path.string().c_str(), "rb"));
    return rw != nullptr;
  }

  std::vector<std::string> List(const std::string& folder) const override {
    std::vector<std::string> names;
    std::error_code ec;
    // With the error code a missing folder gives an empty range, so the list is empty and nothing
    // is thrown.
    for (auto& entry : fs::directory_iterator(Location() / folder, ec))
      if (entry.is_regular_file(ec)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

// Little-endian number of up to 8 bytes, the same on every host. It starts from the last byte, the
// highest: 02 01 gives 1, then (1 << 8) | 2 = 258.
uint64_t Le(const unsigned char* p, int bytes) {
  uint64_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

// One packed file (AssetPack.h). Entries that do not lie wholly in the file as it is (cut short),
// that overlap the index, or whose names are not plain relative names are left out when it opens,
// with one error line naming them; an entry whose bytes fail their hash is left out when read.
class PackSource final : public AssetSource {
 public:
  // A fault is recorded, not thrown. Entries are added only after the whole index has been read,
  // so a pack with a fault has none and answers every lookup as missing.
  explicit PackSource(fs::path location) : AssetSource(std::move(location)) {
    rw_.reset(SDL_RWFromFile(Location().string().c_str(), "rb"));
    if (!rw_) {
      fault_ = "cannot be opened (" + std::string(SDL_GetError()) + ")";
      return;
    }
    const Sint64 length = SDL_RWsize(rw_.get());
    unsigned char header[kPackHeaderSize];
    // An unknown length is negative and ends here too.
    if (length < static_cast<Sint64>(kPackHeaderSize) || SDL_RWread(rw_.get(), header, kPackHeaderSize, 1) != 1) {
      fault_ = "is too short to be a content pack";
      return;
    }
    if (std::string_view(reinterpret_cast<const char*>(header), kPackMagic.size()) != kPackMagic) {
      fault_ = "is not a content pack";
      return;
    }
    // The length written in the header is compared with the real one below, to tell a file that
    // was cut from an index that is wrong.
    const uint64_t count = Le(header + 8, 4), written = Le(header + 12, 8);
    const uint64_t actual = static_cast<uint64_t>(length);
    std::vector<std::string> lost, refused;
    uint64_t indexEnd = kPackHeaderSize;
    struct Raw {
      std::string name;
      uint64_t offset, size, hash;
    };
    // Offsets can be judged only once the end of the index is known, so entries wait here until
    // the loop is through. The 27 below is the least an entry with a name takes: 2 bytes of
    // length, 1 of name, 24 of numbers.
    std::vector<Raw> raw;
    // A count that lies runs into the end of the file like a cut index does; no reserving for it.
    raw.reserve(std::min<uint64_t>(count, (actual - kPackHeaderSize) / 27));
    for (uint64_t i = 0; i < count; ++i) {
      unsigned char lengthBytes[2];
      if (SDL_RWread(rw_.get(), lengthBytes, 2, 1) != 1) {
        fault_ = "is cut short inside its index (entry " + std::to_string(i + 1) + " of " + std::to_string(count) + ")";
        return;
      }
      // An empty name skips its read below, because a read of size 0 returns 0 and would pass for
      // a cut file.
      std::string name(Le(lengthBytes, 2), '\0');
      unsigned char numbers[24];
      if ((!name.empty() && SDL_RWread(rw_.get(), name.data(), name.size(), 1) != 1) ||
          SDL_RWread(rw_.get(), numbers, sizeof numbers, 1) != 1) {
        fault_ = "is cut short inside its index (entry " + std::to_string(i + 1) + " of " + std::to_string(count) + ")";
        return;
      }
      // A 10-letter name adds 2 + 10 + 24 = 36 bytes.
      indexEnd += 2 + name.size() + sizeof numbers;
      raw.push_back({std::move(name), Le(numbers, 8), Le(numbers + 8, 8), Le(numbers + 16, 8)});
    }
    // The offset is tested before the size, so actual - offset cannot wrap, and no sum is formed
    // that could overflow. With 1000 bytes present, offset 900 and size 200 fail as 200 > 100; the
    // entry counts as lost if the header promised more than 1000 bytes, else as refused. Of two
    // entries with one name the first stays, since emplace does not overwrite.
    for (auto& r : raw) {
      if (!IsPackName(r.name)) {
        refused.push_back("a bad name");
      } else if (r.offset < indexEnd || r.offset > actual || r.size > actual - r.offset) {
        (r.offset >= indexEnd && actual < written ? lost : refused).push_back(r.name);
      } else if (!entries_.emplace(r.name, Entry{r.offset, r.size, r.hash}).second) {
        refused.push_back(r.name + " (twice)");
      }
    }
    // Seven names print as the first five " and 2 more".
    auto some = [](const std::vector<std::string>& names) {
      std::string text;
      for (size_t i = 0; i < names.size() && i < 5; ++i) text += (i ? ", " : "") + names[i];
      if (names.size() > 5) text += " and " + std::to_string(names.size() - 5) + " more";
      return text;
    };
    // Neither message sets the fault: the entries that passed stay readable.
    if (!lost.empty())
      LogError(Location().string() + " is cut short (" + std::to_string(actual) + " of " + std::to_string(written) +
               " bytes): " + std::to_string(lost.size()) + " assets missing: " + some(lost));
    if (!refused.empty())
      LogError(Location().string() + ": its index points outside it or names a file twice; left out: " +
               some(refused));
  }

  std::optional<std::string> Read(const std::string& name) const override {
    auto it = entries_.find(name);
    if (it == entries_.end()) return std::nullopt;
    // The constructor checked the size against the file's length, so a false index cannot ask for
    // more memory than that.
    std::string bytes(it->second.size, '\0');
    bool ok;
    {
      // Seek and read form one step under the lock, since all threads share the stream's position.
      // The hash is computed after the lock is released, so readers do not wait for it.
      std::lock_guard lock(mutex_);
      ok = SDL_RWseek(rw_.get(), static_cast<Sint64>(it->second.offset), RW_SEEK_SET) >= 0 &&
           (bytes.empty() || SDL_RWread(rw_.get(), bytes.data(), bytes.size(), 1) == 1);
    }
    if (ok && PackHash(bytes.data(), bytes.size()) == it->second.hash) return bytes;
    // A failed seek or read ends here as well as a wrong hash. The mutex is not recursive, so the
    // lock above must be gone by now, which its own block ensures.
    std::lock_guard lock(mutex_);
    if (damaged_.insert(name).second)
      LogError(Location().string() + ": " + name + " is damaged (its bytes are not what the index says)");
    return std::nullopt;
  }

  bool Exists(const std::string& name) const override { return entries_.count(name) > 0; }

  std::vector<std::string> List(const std::string& folder) const override {
    std::vector<std::string> names;
    // The slash keeps "Sprites" from matching "SpritesOld/a.svg". An empty folder gives an empty
    // prefix, which matches the whole map.
    const std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    // Names with a common prefix lie side by side in the sorted map, so the walk stops at the
    // first that differs and the result is already sorted.
    for (auto it = entries_.lower_bound(prefix); it != entries_.end() && it->first.starts_with(prefix); ++it) {
      const std::string rest = it->first.substr(prefix.size());
      // A slash in the rest means a subfolder: "UI/a.svg" is not directly in the folder.
      if (rest.find('/') == std::string::npos) names.push_back(rest);
    }
    return names;
  }

  std::string Fault() const override { return fault_; }

 private:
  struct Entry {
    uint64_t offset, size, hash;
  };
  RWHandle rw_;
  std::string fault_;
  std::map<std::string, Entry> entries_;
  // Guards the position of rw_ and damaged_; mutable because Read is const.
  mutable std::mutex mutex_;
  mutable std::set<std::string> damaged_;
};

bool LooksLikePack(const fs::path& location) {
  // The name alone is enough, even when no file is there: the pack source then reports why it
  // cannot be opened, where a folder source would only seem empty.
  if (location.extension() == ".pack") return true;
  std::error_code ec;
  if (fs::is_directory(location, ec)) return false;
  RWHandle rw(SDL_RWFromFile(location.string().c_str(), "rb"));
  char magic[kPackMagic.size()];
  return rw && SDL_RWread(rw.get(), magic, sizeof magic, 1) == 1 && std::string_view(magic, sizeof magic) == kPackMagic;
}

// A pack's size and time of change, to notice it was rewritten (tests do; a game never).
std::pair<uintmax_t, long long> Stamp(const fs::path& location) {
  // A file the filesystem cannot examine gets {0, 0} each time, so its source counts as unchanged.
  std::error_code ec;
  const uintmax_t size = fs::file_size(location, ec);
  const auto time = fs::last_write_time(location, ec);
  return {ec ? 0 : size, ec ? 0 : static_cast<long long>(time.time_since_epoch().count())};
}

// The state of one stream. `at` stays within 0 and the size of the bytes, which SharedRead relies
// on when it subtracts.
struct SharedRW {
  std::shared_ptr<const std::string> bytes;
  size_t at = 0;
};

SharedRW* Shared(SDL_RWops* rw) { return static_cast<SharedRW*>(rw->hidden.unknown.data1); }

Sint64 SharedSize(SDL_RWops* rw) { return static_cast<Sint64>(Shared(rw)->bytes->size()); }

// A target outside the bytes is clamped, not refused: at 90 of 100, a step of +20 lands on 100.
Sint64 SharedSeek(SDL_RWops* rw, Sint64 offset, int whence) {
  SharedRW* s = Shared(rw);
  const Sint64 size = static_cast<Sint64>(s->bytes->size());
  const Sint64 base = whence == RW_SEEK_SET ? 0 : whence == RW_SEEK_CUR ? static_cast<Sint64>(s->at) : size;
  const Sint64 to = std::clamp<Sint64>(base + offset, 0, size);
  s->at = static_cast<size_t>(to);
  return to;
}

// Copies whole items only: with 10 bytes left, size 4 and count 5, it copies 2 items and leaves 2
// bytes unread. Dividing what is left, rather than multiplying count by size, keeps a huge count
// from overflowing.
size_t SharedRead(SDL_RWops* rw, void* to, size_t size, size_t count) {
  SharedRW* s = Shared(rw);
  if (size == 0) return 0;
  const size_t left = s->bytes->size() - s->at;
  const size_t whole = std::min(count, left / size);
  std::memcpy(to, s->bytes->data() + s->at, whole * size);
  s->at += whole * size;
  return whole;
}

size_t SharedWrite(SDL_RWops*, const void*, size_t, size_t) {
  SDL_SetError("content is read-only");
  return 0;
}

// Drops this stream's share of the bytes; other streams on the same string keep theirs. The state
// goes first, as it is reached through rw.
int SharedClose(SDL_RWops* rw) {
  delete Shared(rw);
  SDL_FreeRW(rw);
  return 0;
}

}  // namespace

std::shared_ptr<const AssetSource> AssetSource::At(const fs::path& location) {
  // The weak pointer lets a source close when its last user lets go; the cache alone does not keep
  // it open.
  struct Kept {
    std::weak_ptr<const AssetSource> source;
    std::pair<uintmax_t, long long> stamp;
  };
  static std::mutex mutex;
  static std::map<fs::path, Kept> kept;
  const bool pack = LooksLikePack(location);
  // Folders all carry the same empty stamp, so a folder source still in use is reused whatever
  // changed inside it.
  const auto stamp = pack ? Stamp(location) : std::pair<uintmax_t, long long>{};
  std::lock_guard lock(mutex);
  Kept& k = kept[location];
  if (auto source = k.source.lock(); source && k.stamp == stamp) return source;
  // Built while the lock is held, so two threads asking for one location get the same object.
  // Holders of an outdated pack keep their old source.
  std::shared_ptr<const AssetSource> source;
  if (pack) source = std::make_shared<PackSource>(location);
  else source = std::make_shared<FolderSource>(location);
  // The stamp was taken before the pack was opened, so a rewrite in between shows as a difference
  // at the next call.
  k = {source, stamp};
  return source;
}

SDL_RWops* AssetSource::OpenRW(const std::string& name) const {
  auto bytes = Read(name);
  if (!bytes) return nullptr;
  return RWFromShared(std::make_shared<const std::string>(std::move(*bytes)));
}

SDL_RWops* RWFromShared(std::shared_ptr<const std::string> bytes) {
  if (!bytes) return nullptr;
  SDL_RWops* rw = SDL_AllocRW();
  if (!rw) return nullptr;
  rw->type = SDL_RWOPS_UNKNOWN;
  rw->size = SharedSize;
  rw->seek = SharedSeek;
  rw->read = SharedRead;
  rw->write = SharedWrite;
  rw->close = SharedClose;
  // Freed by SharedClose, so the stream must end through SDL_RWclose; SDL_FreeRW alone would leak
  // this.
  rw->hidden.unknown.data1 = new SharedRW{std::move(bytes)};
  return rw;
}

}  // namespace engine
