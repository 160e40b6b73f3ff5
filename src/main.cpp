// ricochet-rink: the game. Subcommands run without a window.
#include <SDL2/SDL.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "Application.h"
#include "engine/core/ContentError.h"
#include "engine/core/Log.h"
#include "engine/platform/SdlApp.h"
#include "flow/AppServices.h"
#include "flow/DialogManager.h"
#include "flow/GameManager.h"
#include "flow/ScreenDialog.h"
#include "gameplay/FastForward.h"
#include "gameplay/StageSolver.h"
#include "gameplay/StageVerifier.h"
#include "localization/Localization.h"

namespace {

struct Arguments {
  std::string command;  // empty: play
  bool headless = false;
  double seconds = -1;  // not given
  std::string dataDir;
  std::string state = "MainMenu";
  std::string out;
  std::string size = "1080x1920";
  int stage = 0;
  std::string language;  // screenshot: "en" or "ru" stands for the system's language
  bool pause = false;    // screenshot: pause the stage before the picture
};

void PrintUsage() {
  std::fprintf(stderr,
               "usage: ricochet-rink [--data-dir DIR] [--state STATE [--stage N]]   play in a window\n"
               "       ricochet-rink --version\n"
               "       ricochet-rink --headless [--seconds S] [--data-dir DIR]\n"
               "       ricochet-rink verify-stages                          play every stage's demo\n"
               "       ricochet-rink solve-stage N... | --all [--coarse] [--threads N] [--max-tries N]\n"
               "                     [--write-demo] [--plot FILE.png]       prove stages can be won\n"
               "       ricochet-rink screenshot --state STATE --out FILE.png [--size WxH] [--seconds S]\n"
               "                     [--stage N] [--language en|ru] [--pause] [--data-dir DIR]\n"
               "                     (states Game, StageClear and StageFailed play stage N first)\n");
}

bool Parse(int argc, char** argv, Arguments& args) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&](const char* name) -> const char* {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "%s needs a value\n", name);
        return nullptr;
      }
      return argv[++i];
    };
    if (a == "--headless") args.headless = true;
    else if (a == "--pause") args.pause = true;
    else if (a == "--seconds") {
      const char* v = value("--seconds");
      if (!v) return false;
      args.seconds = std::atof(v);
    } else if (a == "--data-dir") {
      const char* v = value("--data-dir");
      if (!v) return false;
      args.dataDir = v;
    } else if (a == "--state" || a == "--out" || a == "--size" || a == "--stage" || a == "--language") {
      const char* v = value(a.c_str());
      if (!v) return false;
      if (a == "--state") args.state = v;
      else if (a == "--out") args.out = v;
      else if (a == "--size") args.size = v;
      else if (a == "--language") args.language = v;
      else args.stage = std::atoi(v);
    } else if (a == "--version") {
      std::printf("ricochet-rink %s\n", RR_VERSION);
      std::exit(0);
    } else if (a == "--help" || a == "-h") {
      PrintUsage();
      std::exit(0);
    } else if (!a.empty() && a[0] != '-' && args.command.empty()) {
      args.command = a;
    } else {
      std::fprintf(stderr, "unknown argument: %s\n", a.c_str());
      return false;
    }
  }
  return true;
}

std::filesystem::path DataDir(const Arguments& args) {
  if (!args.dataDir.empty()) return args.dataDir;
  char* pref = SDL_GetPrefPath("RicochetRink", "ricochet-rink");
  std::filesystem::path dir = pref ? pref : ".";
  SDL_free(pref);
  return dir;
}

// Platform services the game reaches through its own hooks.
void WirePlatform(engine::Platform& platform) {
  rr::AppServices::Get().openUrl = [&platform](const std::string& url) { return platform.OpenURL(url); };
  rr::Localization::SetSystemLanguageProvider([&platform] { return platform.LanguageCode(); });
}

// The figure a stage-end dialog celebrates with moves to this layer, drawn over the dialog.
void SetUpDrawing(engine::SdlRenderer& renderer) {
  renderer.SetSortingLayers({"Default", rr::ScreenDialog::FORWARD_SORTING_LAYER});
  renderer.SetLayersOverCanvases(rr::ScreenDialog::FORWARD_SORTING_LAYER);
}

// Keys of the desktop build: Space runs a released shot faster, as a tap on the rink does.
void WireKeys(engine::SdlApp& sdl, engine::World& world) {
  sdl.Input().keyPressed.Add([&world](SDL_Keycode key) {
    if (key != SDLK_SPACE) return;
    if (auto* fast = world.FindObjectOfType<rr::FastForward>(false)) fast->Engage();
  });
}

void UnwirePlatform() {
  rr::AppServices::Get().openUrl = nullptr;
  rr::Localization::SetSystemLanguageProvider(nullptr);
}

// Past the start scene to the state asked for; for Game (and a stage's outcome), stage N of the
// stages mode, as if the stage list had been used.
void GoToRequestedState(engine::SdlApp& sdl, rr::Application& app, rr::AppState state, int stage) {
  sdl.Advance(app.World(), 0.5);
  auto* gm = rr::GameManager::InstanceIfAny();
  if (!gm) return;
  // A stage's outcome is shown on top of that stage.
  const bool outcome = state == rr::AppState::StageClear || state == rr::AppState::StageFailed;
  if (state == rr::AppState::Game || outcome) {
    gm->GoToState(rr::AppState::StageSelection, true, 0);
    sdl.Advance(app.World(), 0.1);
    gm->GoToState(rr::AppState::Game, true, stage);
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
  auto state = engine::ParseEnum<rr::AppState>(args.state);
  if (!state) {
    std::fprintf(stderr, "ricochet-rink: unknown --state %s\n", args.state.c_str());
    return 2;
  }
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !(driver && *driver)) {
    std::fprintf(stderr,
                 "ricochet-rink: no display here (neither DISPLAY nor WAYLAND_DISPLAY is set), so there is no "
                 "window to play in.\nRun it on a desktop, or try 'ricochet-rink --headless'.\n");
    return 1;
  }
  engine::SdlApp sdl;  // made before the application, so the world goes first
  rr::Application app({{}, DataDir(args)});
  engine::AppOptions options;
  options.assetRoot = app.Resources().Root();
  options.version = RR_VERSION;
  options.icon = app.Resources().Root() / "Icons" / "ricochet-rink-64.png";
  options.windowStateFile = DataDir(args) / "window.txt";
  if (!sdl.Init(options)) {
    std::fprintf(stderr, "ricochet-rink: could not open a window (see the log above)\n");
    return 1;
  }
  WirePlatform(sdl.GetPlatform());
  SetUpDrawing(sdl.Renderer());
  app.UseAudio(&sdl.Audio());
  sdl.Attach(app.World());
  WireKeys(sdl, app.World());
  app.Boot();
  if (*state != rr::AppState::MainMenu) GoToRequestedState(sdl, app, *state, args.stage);
  sdl.Run(app.World());
  sdl.Detach(app.World());
  UnwirePlatform();
  return 0;
}

int RunScreenshot(const Arguments& args) {
  auto state = engine::ParseEnum<rr::AppState>(args.state);
  auto size = engine::SdlApp::ParseSize(args.size);
  if (!state || !size || args.out.empty()) {
    std::fprintf(stderr, "ricochet-rink screenshot: needs a known --state, --out FILE.png and --size WxH\n");
    return 2;
  }
  if (!args.language.empty() && args.language != "en" && args.language != "ru") {
    std::fprintf(stderr, "ricochet-rink screenshot: --language is en or ru\n");
    return 2;
  }
  engine::SdlApp sdl;
  rr::Application app({{}, DataDir(args)});
  engine::AppOptions options;
  options.assetRoot = app.Resources().Root();
  options.offscreen = true;
  options.width = size->first;
  options.height = size->second;
  if (!sdl.Init(options)) {
    std::fprintf(stderr, "ricochet-rink screenshot: SDL could not start offscreen\n");
    return 1;
  }
  WirePlatform(sdl.GetPlatform());
  SetUpDrawing(sdl.Renderer());
  // A system set to that language; a choice stored in the data folder still wins.
  if (!args.language.empty())
    rr::Localization::SetSystemLanguageProvider([ru = args.language == "ru"] { return ru ? "ru_RU" : "en_EN"; });
  sdl.Attach(app.World());
  app.Boot();
  GoToRequestedState(sdl, app, *state, args.stage);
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
  if (!written) std::fprintf(stderr, "ricochet-rink screenshot: could not write %s\n", args.out.c_str());
  return written ? 0 : 1;
}

int RunHeadless(const Arguments& args) {
  rr::Application app({{}, DataDir(args)});
  app.Boot();
  app.RunHeadless(args.seconds >= 0 ? args.seconds : 2.0);
  auto* gm = rr::GameManager::InstanceIfAny();
  bool atMenu = gm && gm->GetState() == rr::AppState::MainMenu &&
                app.World().ActiveScene() == static_cast<int>(rr::Scene::MainMenu);
  engine::Log(atMenu ? "Main menu reached" : "The main menu was not reached");
  return atMenu ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && std::strcmp(argv[1], "solve-stage") == 0) {
    try {
      return rr::RunSolveStage(std::vector<std::string>(argv + 2, argv + argc), std::cout, std::cerr);
    } catch (const engine::ContentError& e) {
      std::fprintf(stderr, "ricochet-rink: broken content: %s\n", e.what());
      return 3;
    }
  }
  Arguments args;
  if (!Parse(argc, argv, args)) {
    PrintUsage();
    return 2;
  }
  try {
    if (args.command.empty() && args.headless) return RunHeadless(args);
    if (args.command.empty()) return RunWindowed(args);
    if (args.command == "screenshot") return RunScreenshot(args);
    if (args.command == "verify-stages") return rr::VerifyStages(std::cout);
    std::fprintf(stderr, "unknown command '%s'\n", args.command.c_str());
    PrintUsage();
    return 2;
  } catch (const engine::ContentError& e) {
    std::fprintf(stderr, "ricochet-rink: broken content: %s\n", e.what());
    return 3;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "ricochet-rink: %s\n", e.what());
    return 4;
  }
}
