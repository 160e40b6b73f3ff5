// ricochet-rink: the game. Subcommands run without a window.
#include <SDL2/SDL.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Application.h"
#include "engine/core/ContentError.h"
#include "engine/core/Log.h"
#include "flow/GameManager.h"

namespace {

struct Arguments {
  std::string command;  // empty: play
  bool headless = false;
  double seconds = 2;
  std::string dataDir;
};

void PrintUsage() {
  std::fprintf(stderr,
               "usage: ricochet-rink [--headless [--seconds S]] [--data-dir DIR]\n");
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
    else if (a == "--seconds") {
      const char* v = value("--seconds");
      if (!v) return false;
      args.seconds = std::atof(v);
    } else if (a == "--data-dir") {
      const char* v = value("--data-dir");
      if (!v) return false;
      args.dataDir = v;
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

int RunHeadless(const Arguments& args) {
  rr::Application app({{}, DataDir(args)});
  app.Boot();
  app.RunHeadless(args.seconds);
  auto* gm = rr::GameManager::InstanceIfAny();
  bool atMenu = gm && gm->GetState() == rr::AppState::MainMenu &&
                app.World().ActiveScene() == static_cast<int>(rr::Scene::MainMenu);
  engine::Log(atMenu ? "Main menu reached" : "The main menu was not reached");
  return atMenu ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  Arguments args;
  if (!Parse(argc, argv, args)) {
    PrintUsage();
    return 2;
  }
  try {
    if (args.command.empty() && args.headless) return RunHeadless(args);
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
