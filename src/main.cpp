// ricochet-rink: the game. Subcommands run without a window.
#include <SDL2/SDL.h>

#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "Application.h"
#include "CommandLine.h"
#include "config/DataLists.h"
#include "config/RemoteConfig.h"
#include "core/GameSupport.h"
#include "core/Prefs.h"
#include "engine/core/AssetPack.h"
#include "engine/core/ContentError.h"
#include "engine/core/Enum.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/platform/RemoteConfigService.h"
#include "engine/platform/SdlApp.h"
#include "core/AppServices.h"
#include "core/AppTypes.h"
#include "engine/storage/SqliteKeyValueStore.h"
#include "flow/DialogManager.h"
#include "flow/GameManager.h"
#include "flow/ScreenDialog.h"
#include "flow/TournamentMode.h"
#include "gameplay/stage/FastForward.h"
#include "StageSolver.h"
#include "StageVerifier.h"
#include "localization/Localization.h"
#include "ScreenGallery.h"
#include "ui/BackKey.h"

namespace {

struct Arguments {
  std::string command;  // empty: play
  std::string assetRoot;  // verify-stages: the content to verify
  bool headless = false;
  double seconds = -1;  // not given
  std::string dataDir;
  rr::AppState state = rr::AppState::MainMenu;
  bool stateGiven = false;
  std::string out;
  std::pair<int, int> size{1080, 1920};
  int stage = 1;  // its position in the stage list, from 1, as the list shows it
  bool stageGiven = false;
  std::string language;  // screenshot: "en" or "ru" stands for the system's language
  bool pause = false;    // screenshot: pause the stage before the picture
  long wonRounds = 1;    // screenshot of Playoffs: rounds the user has won (3: the cup)
  std::string view;      // gallery: only this view (empty: all)
  bool check = false;    // gallery: check every label's place and fail on a fault
  std::string prefix = "Result ";  // store-results: key prefix
  long count = -1;                 // store-results: how many (-1: until stopped)
  std::string remoteConfigUrl;     // where the remote configuration document is fetched
  std::string analyticsUrl;        // where analytics events are posted
  std::string testError;           // headless: logged as an error once the remote values are in
};

// A headless run or a screenshot longer than a day is a mistake, not a wish.
constexpr double kMaxSeconds = 24 * 60 * 60;
constexpr int kArgumentError = rr::kExitBadArgument;

void PrintUsage() {
  std::printf("usage: ricochet-rink [--data-dir DIR] [--state STATE] [--stage N]   play in a window\n"
               "       ricochet-rink --version | -V      ricochet-rink --help | -h\n"
               "       ricochet-rink --headless [--seconds S] [--data-dir DIR] [--state Game] [--stage N]\n"
               "                     [--report-test-error TEXT]    TEXT is logged as an error (a report)\n"
               "       any of them:  [--services URL] | [--remote-config URL] [--analytics URL]\n"
               "                     (URL/config and URL/analytics of ricochet-rink-services)\n"
               "       ricochet-rink verify-stages [ASSET_ROOT] [--data-dir DIR]\n"
               "                     play every stage's demo (the game's content unless ASSET_ROOT is given;\n"
               "                     saves in DIR, else in a temporary folder removed at the end)\n"
               "       ricochet-rink solve-stage N... | --all [--coarse] [--prove] [--threads N] [--max-tries N]\n"
               "                     [--mirroring M] [--write-demo] [--plot FILE.png]   prove stages can be won\n"
               "       ricochet-rink screenshot --state STATE --out FILE.png [--size WxH] [--seconds S]\n"
               "                     [--stage N] [--language en|ru] [--pause] [--won-rounds N] [--data-dir DIR]\n"
               "                     (states Game, StageClear and StageFailed play stage N first;\n"
               "                      Playoffs shows a tournament the user has taken past its quarter-final,\n"
               "                      or past N rounds: 3 ends it with the cup)\n"
               "       ricochet-rink gallery --out DIR [--view NAME] [--check] [--data-dir DIR]\n"
               "                     every screen, dialog and stage band in both languages at two window\n"
               "                     shapes, as DIR/*.png and DIR/index.html; --check also sets every label\n"
               "                     against its place at four shapes and exits 1 naming each fault\n"
               "Options take their value as --name VALUE or --name=VALUE. Sizes are 1 to 8192 pixels a\n"
               "side, seconds 0 to 86400 (decimal), stages counted from 1 as the stage list shows them;\n"
               "--stage alone plays that stage (--state Game).\n"
               "%s",
               rr::kExitCodesHelp);
}

// One line naming the argument; the caller exits with kArgumentError.
bool BadArgument(const std::string& line) {
  std::fprintf(stderr, "ricochet-rink: %s\n", line.c_str());
  // The constant false lets a check print its complaint and fail in one return statement.
  return false;
}

// Built from the enum's own table, so a state added there shows up in the error message by itself.
// The separator goes before each name but the first.
std::string StateNames() {
  std::string names;
  for (auto value : engine::EnumValues<rr::AppState>()) names += (names.empty() ? "" : ", ") + std::string(engine::EnumName(value));
  return names;
}

// The picture can be written there: a regular file (or none yet) in a folder we may write.
bool CheckOut(const std::string& out) {
  const std::string why = rr::WhyFileCannotBeWritten(out);
  return why.empty() || BadArgument("--out " + out + ": " + why);
}

// The data folder exists (made if missing) and can hold the save. A read-only folder that
// already has a save is accepted: the game then reads it and keeps new progress in memory.
bool CheckDataDir(const std::string& dir) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // The error is not looked at: what counts is whether a folder is there afterwards, which the
  // next line tests.
  fs::create_directories(dir, ec);
  if (!fs::is_directory(dir, ec)) return BadArgument("--data-dir " + dir + ": not a folder and cannot be made one");
  if (::access(dir.c_str(), W_OK) != 0 && !fs::exists(rr::Application::SaveFile(dir), ec))
    return BadArgument("--data-dir " + dir + ": not writable");
  return true;
}

// A content folder, or a file that begins as a pack does.
bool CheckContent(const std::string& root) {
  std::error_code ec;
  if (std::filesystem::is_directory(root, ec)) return true;
  if (!std::filesystem::exists(root, ec)) return BadArgument("verify-stages " + root + ": no such content folder or pack");
  std::string magic(engine::kPackMagic.size(), '\0');
  std::ifstream in(root, std::ios::binary);
  if (!in.read(magic.data(), static_cast<std::streamsize>(magic.size())) || magic != engine::kPackMagic)
    return BadArgument("verify-stages " + root + ": neither a content folder nor a pack");
  return true;
}

// What the program is to do once its arguments are read.
enum class Parsed { Run, Help, Version, Bad };

Parsed Parse(int argc, char** argv, Arguments& args) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    std::string v;
    std::optional<std::string> attached;
    if (auto split = rr::SplitAttachedValue(a)) std::tie(a, attached) = *split;
    auto value = [&]() {
      if (attached) v = *attached;
      else if (i + 1 < argc) v = argv[++i];
      else return BadArgument(a + " needs a value");
      return true;
    };
    auto flag = [&](bool& set) {
      if (attached) return BadArgument(a + " takes no value");
      set = true;
      return true;
    };
    if (a == "--headless") {
      if (!flag(args.headless)) return Parsed::Bad;
    } else if (a == "--check") {
      if (!flag(args.check)) return Parsed::Bad;
    } else if (a == "--view") {
      if (!value()) return Parsed::Bad;
      args.view = v;
    } else if (a == "--pause") {
      if (!flag(args.pause)) return Parsed::Bad;
    } else if (a == "--seconds") {
      if (!value()) return Parsed::Bad;
      if (!rr::ParseDecimalFraction(v, kMaxSeconds, args.seconds))
        return BadArgument("--seconds " + v + ": not a number of seconds from 0 to 86400"), Parsed::Bad;
    } else if (a == "--data-dir") {
      if (!value()) return Parsed::Bad;
      // An empty name would fall back to the home folder's save, which is not what was asked.
      if (v.empty()) return BadArgument("--data-dir: empty, name a folder"), Parsed::Bad;
      args.dataDir = v;
    } else if (a == "--state") {
      if (!value()) return Parsed::Bad;
      auto state = engine::ParseEnum<rr::AppState>(v);
      if (!state) return BadArgument("--state " + v + ": unknown state (one of " + StateNames() + ")"), Parsed::Bad;
      args.state = *state;
      args.stateGiven = true;
    } else if (a == "--out") {
      if (!value()) return Parsed::Bad;
      args.out = v;
    } else if (a == "--size") {
      if (!value()) return Parsed::Bad;
      auto size = engine::SdlApp::ParseSize(v);
      if (!size) return BadArgument("--size " + v + ": not WIDTHxHEIGHT with each side 1 to 8192 pixels"), Parsed::Bad;
      args.size = *size;
    } else if (a == "--stage") {
      if (!value()) return Parsed::Bad;
      long stage = 0;
      if (!rr::ParseDecimal(v, 1, 100000, stage))
        return BadArgument("--stage " + v + ": not a stage number (1, 2, ... as the stage list shows them)"), Parsed::Bad;
      args.stage = static_cast<int>(stage);
      args.stageGiven = true;
    } else if (a == "--won-rounds") {
      if (!value()) return Parsed::Bad;
      if (!rr::ParseDecimal(v, 1, 3, args.wonRounds))
        return BadArgument("--won-rounds " + v + ": 1, 2 or 3 (the quarter-final, the semi-final, the final)"), Parsed::Bad;
    } else if (a == "--language") {
      if (!value()) return Parsed::Bad;
      if (v != "en" && v != "ru") return BadArgument("--language " + v + ": en or ru"), Parsed::Bad;
      args.language = v;
    } else if (a == "--prefix") {
      if (!value()) return Parsed::Bad;
      args.prefix = v;
    } else if (a == "--count") {
      if (!value()) return Parsed::Bad;
      if (!rr::ParseDecimal(v, 0, 1L << 31, args.count)) return BadArgument("--count " + v + ": not a count from 0"), Parsed::Bad;
    } else if (a == "--services" || a == "--remote-config" || a == "--analytics") {
      if (!value()) return Parsed::Bad;
      if (!engine::IsWebUrl(v)) return BadArgument(a + " " + v + ": not an http or https address"), Parsed::Bad;
      while (a == "--services" && !v.empty() && v.back() == '/') v.pop_back();
      if (a != "--analytics") args.remoteConfigUrl = a == "--services" ? v + "/config" : v;
      if (a != "--remote-config") args.analyticsUrl = a == "--services" ? v + "/analytics" : v;
    } else if (a == "--report-test-error") {
      if (!value()) return Parsed::Bad;
      args.testError = v;
    } else if ((a == "--version" || a == "-V") && !attached) {
      return Parsed::Version;
    } else if ((a == "--help" || a == "-h") && !attached) {
      return Parsed::Help;
    } else if (!a.empty() && a[0] != '-' && args.command.empty()) {
      args.command = a;
    } else if (!a.empty() && a[0] != '-' && args.command == "verify-stages" && args.assetRoot.empty()) {
      args.assetRoot = a;
    } else {
      return BadArgument("unknown argument: " + std::string(argv[i]) + " (see --help)"), Parsed::Bad;
    }
  }
  if (!args.command.empty() && args.command != "screenshot" && args.command != "verify-stages" &&
      args.command != "store-results" && args.command != "gallery")
    return BadArgument("unknown command: " + args.command + " (see --help)"), Parsed::Bad;
  if (args.command == "screenshot") {
    if (args.out.empty()) return BadArgument("screenshot needs --out FILE.png"), Parsed::Bad;
    if (!CheckOut(args.out)) return Parsed::Bad;
  }
  if (args.command == "gallery" && args.out.empty()) return BadArgument("gallery needs --out DIR"), Parsed::Bad;
  if (!args.view.empty() && !rr::ScreenGallery::Known(args.view))
    return BadArgument("--view " + args.view + ": no such view (see the gallery's index)"), Parsed::Bad;
  if (!args.assetRoot.empty() && !CheckContent(args.assetRoot)) return Parsed::Bad;
  if (args.command == "store-results" && args.dataDir.empty()) return BadArgument("store-results needs --data-dir DIR"), Parsed::Bad;
  if (args.stageGiven && (args.command == "verify-stages" || args.command == "store-results"))
    return BadArgument("--stage: " + args.command + " does not play one stage"), Parsed::Bad;
  // --stage alone plays that stage; with a state, only a state that plays one.
  if (args.stageGiven && !args.stateGiven) args.state = rr::AppState::Game;
  if (args.stageGiven && args.state != rr::AppState::Game && args.state != rr::AppState::StageClear &&
      args.state != rr::AppState::StageFailed)
    return BadArgument("--stage: the state " + std::string(engine::EnumName(args.state)) +
                       " plays no stage (Game, StageClear and StageFailed do)"), Parsed::Bad;
  if (!args.dataDir.empty() && !CheckDataDir(args.dataDir)) return Parsed::Bad;
  return Parsed::Run;
}

// Stage N exists in the stage list of the content just loaded.
bool CheckStage(const Arguments& args) {
  const auto* lists = rr::DataLists::GetSettings();
  const size_t count = lists ? lists->AttackStages.size() : 0;
  if (static_cast<size_t>(args.stage) <= count) return true;
  return BadArgument("--stage " + std::to_string(args.stage) + ": out of range, there are " + std::to_string(count) +
                     " stages (1 to " + std::to_string(count) + ")");
}

// True for any --stage, even with a state that plays none, so that a number out of range is still
// reported.
bool PlaysStage(const Arguments& args) {
  return args.stageGiven || args.state == rr::AppState::Game || args.state == rr::AppState::StageClear ||
         args.state == rr::AppState::StageFailed;
}

// Declared ahead because Options calls it.
std::filesystem::path DataDir(const Arguments& args);

rr::ApplicationOptions Options(const Arguments& args) {
  rr::ApplicationOptions options({}, DataDir(args));
  options.remoteConfigUrl = args.remoteConfigUrl;
  options.analyticsUrl = args.analyticsUrl;
  return options;
}

std::filesystem::path DataDir(const Arguments& args) {
  if (!args.dataDir.empty()) return args.dataDir;
  // SDL hands over a string that the caller must free. It is copied into dir first, and SDL_free
  // accepts the null of a failed call, in which case the current folder is used.
  char* pref = SDL_GetPrefPath("RicochetRink", "ricochet-rink");
  std::filesystem::path dir = pref ? pref : ".";
  SDL_free(pref);
  return dir;
}

// Platform services the game reaches through its own hooks.
void WirePlatform(engine::Platform& platform) {
  // Both lambdas keep a reference to the platform, which belongs to the caller's SdlApp, so
  // UnwirePlatform has to run before that object is destroyed.
  rr::AppServices::Get().openUrl = [&platform](const std::string& url) { return platform.OpenURL(url); };
  rr::Localization::SetSystemLanguageProvider([&platform] { return platform.LanguageCode(); });
}

// Keys of the desktop build: Space runs a released shot faster, as a tap on the rink does.
void WireKeys(engine::SdlApp& sdl, engine::World& world) {
  sdl.Input().keyPressed.Add([&world](SDL_Keycode key) {
    if (key != SDLK_SPACE) return;
    // Looked up at each press, not remembered, so the key does nothing while the world has no such
    // object.
    if (auto* fast = world.FindObjectOfType<rr::FastForward>(false)) fast->Engage();
  });
  sdl.Input().back.Connect([&world] { rr::PressBackKey(world); });
}

void UnwirePlatform() {
  // WirePlatform does not set this one; RunWindowed does, and it is cleared here with the rest.
  rr::AppServices::Get().quit = nullptr;
  rr::AppServices::Get().openUrl = nullptr;
  rr::Localization::SetSystemLanguageProvider(nullptr);
}

// Past the start scene to the state asked for; for Game (and a stage's outcome), stage N (from 1)
// of the stages mode, as if the stage list had been used.
void GoToRequestedState(engine::SdlApp& sdl, rr::Application& app, rr::AppState state, int stage) {
  sdl.Advance(app.World(), 0.5);
  auto* gm = rr::GameManager::InstanceIfAny();
  if (!gm) return;
  // A stage's outcome is shown on top of that stage.
  const bool outcome = state == rr::AppState::StageClear || state == rr::AppState::StageFailed;
  if (state == rr::AppState::Game || outcome) {
    gm->GoToState(rr::AppState::StageSelection, true, 0);
    sdl.Advance(app.World(), 0.1);
    gm->GoToState(rr::AppState::Game, true, stage - 1);
    sdl.Advance(app.World(), 0.1);
    // A win is played for real, by the stage's demo up to its goal; a loss is declared.
    if (state == rr::AppState::StageClear) {
      gm->GoToState(rr::AppState::StageDemo, true, 0);
      for (double t = 0; t < 60 && gm->GetState() != state; t += 0.5) sdl.Advance(app.World(), 0.5);
    }
    if (outcome && gm->GetState() != state) gm->GoToState(state, true, 0);
  } else if (state != rr::AppState::MainMenu) {
    gm->GoToState(state, true, 0);
  }
}

int RunWindowed(const Arguments& args) {
  // A driver named in the environment passes even without a display, since SDL may then need none;
  // an empty value does not count.
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !(driver && *driver)) {
    std::fprintf(stderr,
                 "ricochet-rink: no display here (neither DISPLAY nor WAYLAND_DISPLAY is set), so there is no "
                 "window to play in.\nRun it on a desktop, or try 'ricochet-rink --headless'.\n");
    return 1;
  }
  engine::SdlApp sdl;  // made before the application, so the world goes first
  rr::Application app(Options(args));
  // Comes after the Application, which brings the stage list, and before Init, so a bad number
  // opens no window.
  if (PlaysStage(args) && !CheckStage(args)) return kArgumentError;
  engine::AppOptions options;
  options.assetRoot = app.Resources().Root();
  options.version = RR_VERSION;
  options.icon = "Icons/ricochet-rink-64.png";
  options.windowStateFile = DataDir(args) / "window.txt";
  if (!sdl.Init(options)) {
    std::fprintf(stderr, "ricochet-rink: could not open a window (see the log above)\n");
    return 1;
  }
  // Must come before Boot: the message catalogue asks for the system language only once, when it
  // is created.
  WirePlatform(sdl.GetPlatform());
  rr::Application::SetUpDrawing(sdl.Renderer());
  app.UseAudio(&sdl.Audio());
  sdl.Attach(app.World());
  WireKeys(sdl, app.World());
  // Quitting from the game goes through SDL's event queue, like closing the window, so Run returns
  // normally and the steps after it still happen. SDL copies the event, so a local one will do.
  rr::AppServices::Get().quit = [] {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
  };
  app.Boot();
  // For the main menu the world is not advanced ahead of Run, so the start scene plays in the
  // window.
  if (args.state != rr::AppState::MainMenu) GoToRequestedState(sdl, app, args.state, args.stage);
  sdl.Run(app.World());
  sdl.Detach(app.World());
  UnwirePlatform();
  return 0;
}

int RunScreenshot(const Arguments& args) {
  engine::SdlApp sdl;
  rr::Application app(Options(args));
  if (PlaysStage(args) && !CheckStage(args)) return kArgumentError;
  engine::AppOptions options;
  options.assetRoot = app.Resources().Root();
  options.offscreen = true;
  options.width = args.size.first;
  options.height = args.size.second;
  if (!sdl.Init(options)) {
    std::fprintf(stderr, "ricochet-rink screenshot: SDL could not start offscreen\n");
    return 1;
  }
  WirePlatform(sdl.GetPlatform());
  rr::Application::SetUpDrawing(sdl.Renderer());
  // A system set to that language; a choice stored in the data folder still wins.
  if (!args.language.empty())
    rr::Localization::SetSystemLanguageProvider([ru = args.language == "ru"] { return ru ? "ru_RU" : "en_EN"; });
  sdl.Attach(app.World());
  app.Boot();
  GoToRequestedState(sdl, app, args.state, args.stage);
  if (auto* gm = rr::GameManager::InstanceIfAny(); gm && args.state == rr::AppState::Playoffs) {
    // A tournament under way: the user has won the quarter-final (and the rounds after it, if
    // asked) and comes back to the bracket.
    const int limit = rr::TournamentMode::SeriesLimit();
    for (long round = 0; round < args.wonRounds; ++round) {
      sdl.Advance(app.World(), 0.1);
      gm->Playoffs().PlayoffCurrentResult = {limit, limit - 1};
      gm->GoToState(rr::AppState::Playoffs, true, 0);
    }
  }
  if (auto* gm = rr::GameManager::InstanceIfAny(); gm && args.pause) {
    sdl.Advance(app.World(), 0.1);
    // A first-time player answers the stage's hint before the pause button works.
    if (gm->IsHintShown() && !gm->CanPaused) {
      sdl.Advance(app.World(), rr::GameManager::HINT_DELAY);
      if (auto* dialogs = rr::DialogManager::InstanceIfAny()) dialogs->ExecuteAction(rr::DialogAction::Yes);
    }
    gm->Pause();
  }
  sdl.Advance(app.World(), args.seconds >= 0 ? args.seconds : 1.0);
  bool written = sdl.CaptureFrame(app.World(), args.out);
  sdl.Detach(app.World());
  UnwirePlatform();
  if (!written) return BadArgument("--out " + args.out + ": could not write the picture"), kArgumentError;
  return 0;
}

// Every view of the gallery (or the one asked for) in both languages: pictures at two window
// shapes and, with --check, the labels set against their places at four.
int RunGallery(const Arguments& args) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::create_directories(args.out, ec);
  if (!fs::is_directory(args.out, ec)) return BadArgument("--out " + args.out + ": cannot make that folder"), kArgumentError;
  std::vector<rr::GalleryPicture> pictures;
  int faults = 0;
  for (const char* language : {"en", "ru"}) {
    engine::SdlApp sdl;
    Arguments own = args;
    // A save of its own per language: a stored choice of language would win over the system's.
    own.dataDir = (DataDir(args) / (std::string("gallery-") + language)).string();
    rr::Application app(Options(own));
    engine::AppOptions options;
    options.assetRoot = app.Resources().Root();
    options.offscreen = true;
    options.width = 540, options.height = 960;
    if (!sdl.Init(options)) {
      std::fprintf(stderr, "ricochet-rink gallery: SDL could not start offscreen\n");
      return 1;
    }
    WirePlatform(sdl.GetPlatform());
    rr::Application::SetUpDrawing(sdl.Renderer());
    rr::Localization::SetSystemLanguageProvider([ru = std::string(language) == "ru"] { return ru ? "ru_RU" : "en_EN"; });
    sdl.Attach(app.World());
    app.Boot();
    sdl.Advance(app.World(), 0.5, 0, false);
    rr::ScreenGallery gallery(app, [&](double s) { sdl.Advance(app.World(), s, 0, false); });
    for (const rr::GalleryView& view : rr::ScreenGallery::Views()) {
      if (args.view.empty() ? view.checkOnly && !args.check : view.name != args.view) continue;
      gallery.Show(view.name);
      for (const std::string& fault : gallery.Capture(sdl, language, view, args.out, args.check, &pictures)) {
        std::printf("%s\n", fault.c_str());
        ++faults;
      }
    }
    sdl.Detach(app.World());
    UnwirePlatform();
  }
  if (!rr::ScreenGallery::WriteIndex(args.out, pictures))
    return BadArgument("--out " + args.out + ": could not write index.html"), kArgumentError;
  std::printf("%zu pictures in %s/index.html", pictures.size(), args.out.c_str());
  if (args.check) std::printf(", %d layout faults", faults);
  std::printf("\n");
  return faults > 0 ? 1 : 0;
}

int RunHeadless(const Arguments& args) {
  rr::Application app(Options(args));
  app.Boot();
  app.RunHeadless(0.1);
  // The remote values (or their absence) are settled before anything else is asked for: a few
  // seconds at most, frames going on meanwhile.
  for (int i = 0; i < 500 && !rr::RemoteConfig::IsInit() &&
                  app.RemoteService().LastFetchStatus() != engine::FetchStatus::Failure;
       ++i) {
    app.RunHeadless(0.02);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  app.RunHeadless(0.02);  // the announcement of the values
  auto* gm = rr::GameManager::InstanceIfAny();
  if (!args.testError.empty()) engine::LogError(args.testError);
  if (PlaysStage(args) && !CheckStage(args)) return kArgumentError;
  const bool game = gm && args.state == rr::AppState::Game;
  if (game) {
    gm->GoToState(rr::AppState::StageSelection, true, 0);
    app.RunHeadless(0.1);
    gm->GoToState(rr::AppState::Game, true, args.stage - 1);
  }
  app.RunHeadless(args.seconds >= 0 ? args.seconds : 2.0);
  if (game) {
    int shown = 0;
    if (engine::Node* tryes = rr::GameSupport::Find(rr::GameSupport::OBJECT_TRYIES))
      for (engine::Node* icon : tryes->Children()) shown += icon->ActiveSelf() ? 1 : 0;
    bool inStage = app.World().ActiveScene() == static_cast<int>(rr::Scene::Game);
    engine::Log("Stage " + std::to_string(args.stage) + ": " + std::to_string(shown) + " tries shown");
    return inStage ? 0 : 1;
  }
  bool atMenu = gm && gm->GetState() == rr::AppState::MainMenu &&
                app.World().ActiveScene() == static_cast<int>(rr::Scene::MainMenu);
  engine::Log(atMenu ? "Main menu reached" : "The main menu was not reached");
  return atMenu ? 0 : 1;
}

// For the kill test: stores results one by one, printing "stored N" once value N is in the
// save file, until --count values or until killed.
int RunStoreResults(const Arguments& args) {
  auto store = engine::SqliteKeyValueStore::Open(rr::Application::SaveFile(args.dataDir), rr::Prefs::MergeRuleFor);
  for (long n = 1; args.count < 0 || n <= args.count; ++n) {
    store->SetInt(args.prefix + std::to_string(n), static_cast<int32_t>(n));
    if (!store->Flush(std::chrono::seconds(30))) return 1;
    std::printf("stored %ld\n", n);
    // A value nobody can be told of is not worth storing on: the caller is gone.
    if (std::fflush(stdout) != 0) return 1;
  }
  return 0;
}

}  // namespace

int Run(int argc, char** argv) {
  if (argc >= 2 && std::strcmp(argv[1], "solve-stage") == 0) {
    try {
      return rr::RunSolveStage(std::vector<std::string>(argv + 2, argv + argc), std::cout, std::cerr);
    } catch (const engine::ContentError& e) {
      std::fprintf(stderr, "ricochet-rink: broken content: %s\n", e.what());
      return 3;
    }
  }
  Arguments args;
  switch (Parse(argc, argv, args)) {
    case Parsed::Bad: return kArgumentError;
    case Parsed::Help: PrintUsage(); return 0;
    case Parsed::Version: std::printf("ricochet-rink %s\n", RR_VERSION); return 0;
    case Parsed::Run: break;
  }
  try {
    if (args.command.empty() && args.headless) return RunHeadless(args);
    if (args.command.empty()) return RunWindowed(args);
    if (args.command == "screenshot") return RunScreenshot(args);
    if (args.command == "gallery") return RunGallery(args);
    if (args.command == "verify-stages") return rr::VerifyStages(std::cout, args.assetRoot, args.dataDir);
    return RunStoreResults(args);
  } catch (const engine::ContentError& e) {
    std::fprintf(stderr, "ricochet-rink: broken content: %s\n", e.what());
    return 3;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "ricochet-rink: %s\n", e.what());
    return 4;
  }
}

int main(int argc, char** argv) {
  // A closed pipe is then a failed write, told and exited with, not a silent death.
  std::signal(SIGPIPE, SIG_IGN);
  const int code = Run(argc, argv);
  if (!rr::StandardOutputWritten("ricochet-rink")) return code == 0 ? rr::kExitFailed : code;
  return code;
}
