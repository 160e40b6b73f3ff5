/*
 * Feeds one raw input to each of the readers that take outside data: language files, content,
 * remote settings, save files and sprites. Content, settings and saves are read from disk, so
 * those entries first write the input into one scratch folder shared by the process; the other two
 * work on the bytes in memory. File names are the same for each input, so the entries must not run
 * at the same time within a process. Results are mostly thrown away: an entry passes by returning.
 */
#include "fuzz/FuzzEntries.h"

#include <SDL2/SDL_image.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "Application.h"
#include "GameTypes.h"
#include "config/AppSettings.h"
#include "config/RemoteConfig.h"
#include "config/RemoteSettingsProxy.h"
#include "engine/core/ContentError.h"
#include "engine/core/Resources.h"
#include "engine/platform/RemoteConfigService.h"
#include "engine/render/SpriteCache.h"
#include "engine/storage/SqliteKeyValueStore.h"
#include "localization/Localization.h"

namespace rr::fuzz {
namespace {

namespace fs = std::filesystem;

// A scratch asset root for this process: the shipped folders linked in, plus folders of its own
// for the input (a scene list holding only the input's scene).
class Scratch {
 public:
  // Built at the first call and removed at normal exit, so inputs that need no files create no
  // folder, and a crash leaves the folder behind.
  static Scratch& Get() {
    static Scratch scratch;
    return scratch;
  }
  const fs::path& Root() const { return root_; }
  void Write(const std::string& relative, std::string_view text) const {
    // Truncating matters because the same file is written again and again: a short input must not
    // keep the tail of a longer one.
    std::ofstream out(root_ / relative, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
  }

 private:
  Scratch() {
    RegisterGameTypes();
    // On Linux this folder is held in memory, which spares the disk a write for every input.
    const fs::path shm = "/dev/shm";
    root_ = (fs::is_directory(shm) ? shm : fs::temp_directory_path()) / ("rr-fuzz-" + std::to_string(getpid()));
    fs::remove_all(root_);
    // These two are real folders, so inputs are written here and not through a link into the
    // shipped content.
    fs::create_directories(root_ / "Fuzz");
    fs::create_directories(root_ / "Scenes");
    const fs::path shipped = Application::DefaultAssetDir();
    // Scenes is not linked: the scratch folder has its own, where the input is the sole scene.
    for (const char* folder : {"Prefabs", "Stages", "Animations", "Timelines", "Settings", "Sprites", "Localizations"})
      if (fs::exists(shipped / folder)) fs::create_directory_symlink(shipped / folder, root_ / folder);
  }
  ~Scratch() {
    // The overload with an error code does not throw, as a destructor must not. Removing the tree
    // deletes the links, not the folders they point to.
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  fs::path root_;
};

// Catches the one permitted exception, so the caller goes on with its next step; any other passes
// through and is seen as a fault.
template <typename F>
void AllowingContentErrors(F run) {
  try {
    run();
  } catch (const engine::ContentError&) {
  }
}

}  // namespace

void Localization(std::string_view input) {
  const std::string text(input);
  // The full name is needed because inside this namespace the function hides the class of the same
  // name.
  for (const auto& [key, message] : rr::Localization::ParseMessages(text)) (void)key, (void)message;
  // The whole text also goes in as one message, so message processing is tried even when parsing
  // yields no entries.
  rr::Localization::ProcessMessage(text, true);
}

void Content(std::string_view input) {
  const Scratch& scratch = Scratch::Get();
  scratch.Write("Fuzz/Input.json", input);
  scratch.Write("Scenes/00-Input.json", input);
  // Made anew for each input and after the files are written, so nothing loaded for an earlier
  // input is reused.
  engine::Resources resources(scratch.Root());
  // Wrapped apart from the scene load, so that input refused as a record is still tried as a
  // scene.
  AllowingContentErrors([&] { resources.LoadAsset("Fuzz/Input"); });
  AllowingContentErrors([&] { resources.LoadScene(0); });
}

void Settings(std::string_view input) {
  const Scratch& scratch = Scratch::Get();
  std::string_view remote = input;
  std::string record = "Settings/AppSettings";
  // Splits at the first separator; 6 is its length, four dashes between two line breaks. Without
  // one, the whole input is remote values for the shipped AppSettings.
  if (auto split = input.find("\n----\n"); split != std::string_view::npos) {
    scratch.Write("Fuzz/Settings.json", input.substr(0, split));
    remote = input.substr(split + 6);
    record = "Fuzz/Settings";
  }
  std::string error;
  auto values = engine::ParseRemoteDocument(std::string(remote), error);
  // Leaves before the service is installed, so there is nothing to undo.
  if (!values) return;
  engine::MemoryRemoteConfig service(*values);
  RemoteConfig::UseService(&service);
  RemoteConfig::Reset();
  // Waits for the fetch, since the overlay below reads the values it brings.
  RemoteConfig::FetchDataAsync().wait();
  engine::Resources resources(scratch.Root());
  AllowingContentErrors([&] {
    // An AppSettings record is overlaid with its own consistency check; a record of another type
    // has none to offer and is overlaid without.
    if (auto* settings = dynamic_cast<AppSettings*>(resources.LoadAsset(record)))
      ApplyRemoteOverlay(*settings, [](const engine::Object& o) {
        return static_cast<const AppSettings&>(o).RemoteValuesConsistent();
      });
    else if (engine::Object* other = resources.LoadAsset(record))
      ApplyRemoteOverlay(*other);
  });
  // The service is a local object installed by address, so it must be taken out before the
  // function returns.
  RemoteConfig::UseService(nullptr);
  RemoteConfig::Reset();
}

void Store(std::string_view input) {
  const fs::path folder = Scratch::Get().Root() / "Save";
  // Clearing the folder also removes journal files SQLite may have left beside the previous
  // database, which would otherwise be applied to the new one.
  fs::remove_all(folder);
  fs::create_directories(folder);
  {
    // The enclosing block closes the stream, so that all bytes are in the file before the store
    // opens it.
    std::ofstream out(folder / "prefs.sqlite", std::ios::binary);
    out.write(input.data(), static_cast<std::streamsize>(input.size()));
  }
  auto store = engine::SqliteKeyValueStore::Open(folder / "prefs.sqlite");
  // Reads one key of each type, then probes and writes, so that a damaged file is met on each
  // path.
  store->GetInt("StageCounter");
  store->GetFloat("Volume");
  store->GetString("Language");
  store->HasKey("Stage Stars 1");
  store->SetInt("StageCounter", 1);
}

void Sprite(std::string_view input) {
  const std::string svg(input);
  auto natural = engine::SvgNaturalSize(svg);
  // An input without a natural size is not an image to scale, and the rest is skipped.
  if (!natural) return;
  engine::SwapPalette palette;
  palette.set[232] = true;
  palette.argb[232] = 0xFF965A41;
  const std::string sized = engine::SvgWithPalette(engine::SvgAtSize(svg, 24, 24), palette);
  // SDL reads this memory in place without copying it, so `sized` must live until the stream is
  // closed.
  SDL_RWops* rw = SDL_RWFromConstMem(sized.data(), static_cast<int>(sized.size()));
  if (SDL_Surface* surface = rw ? IMG_LoadSizedSVG_RW(rw, 24, 24) : nullptr) SDL_FreeSurface(surface);
  // The sized SVG loader does not close the stream it is given, so it is closed here whether or
  // not a surface came back.
  if (rw) SDL_RWclose(rw);
}

}  // namespace rr::fuzz
