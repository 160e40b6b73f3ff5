#pragma once
// The game scene as the drawing benchmarks see it: the real start flow, the stages list and the
// first stage, with the joystick up over the puck and the user aiming, so the path preview,
// the HUD and the joystick are all on screen.
#include <SDL2/SDL_ttf.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Application.h"
#include "core/GameSupport.h"
#include "core/Prefs.h"
#include "engine/render/SdlRenderer.h"
#include "flow/GameManager.h"
#include "gameplay/stage/Attack.h"

namespace rr_bench {

inline std::filesystem::path ScratchDataDir(const std::string& name) {
  auto dir = std::filesystem::temp_directory_path() / ("rr-bench-" + name + "-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  return dir;
}

// `advance` runs game time (frames drawn or not, as the caller's driver does).
template <class Advance>
rr::Puck* EnterFirstStageAiming(rr::Application& app, Advance advance) {
  // A returning player: the puck's first-time hint was confirmed long ago and does not cover the
  // stage being measured.
  rr::Prefs::SetInt("Hint Puck", 1);
  app.Boot();
  advance(0.5);
  rr::GameManager* gm = rr::GameManager::InstanceIfAny();
  if (!gm) return nullptr;
  gm->GoToState(rr::AppState::StageSelection, true, 0);
  advance(0.1);
  gm->GoToState(rr::AppState::Game, true, 0);
  advance(0.8);  // the joystick comes up half a second after the puck
  auto* stage = dynamic_cast<rr::Attack*>(rr::Game::InstanceIfAny());
  rr::Puck* puck = stage ? stage->CurrentPuck() : nullptr;
  if (!puck) return nullptr;
  // Aiming at the goal, half pulled: the preview is drawn from the next physics step on.
  engine::Node* goal = stage->GetNode()->Find("Objects/Goal");
  const float away = goal && goal->Position().y > puck->GetNode()->Position().y ? -0.6f : 0.6f;
  puck->OnPointerDragEvent({0.1f, away});
  advance(0.1);
  return puck;
}

inline double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t i = std::min(v.size() - 1, static_cast<size_t>(p * (v.size() - 1) + 0.5));
  return v[i];
}

inline void HeadlessSdl() {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
}

struct FrameScene {
  FrameScene() : app({{}, ScratchDataDir("frame")}) {
    HeadlessSdl();
    TTF_Init();
    puck = EnterFirstStageAiming(app, [this](double s) { app.RunHeadless(s); });
  }
  rr::Application app;
  rr::Puck* puck = nullptr;
};

// One game for the drawing cases: a process keeps one game world.
// Made once and never destroyed: at exit the game's per-thread settings are gone before a
// function's static would be, and the game must not be torn down after them.
inline FrameScene& Scene() {
  static FrameScene* scene = new FrameScene;
  return *scene;
}

inline std::unique_ptr<engine::SdlRenderer> MakeRenderer(rr::Application& app, int width, int height, bool layer) {
  auto renderer = engine::SdlRenderer::CreateOffscreen(width, height, RR_ASSET_DIR);
  if (!renderer) return nullptr;
  app.SetUpDrawing(*renderer);
  renderer->SetStaticLayer(layer);
  return renderer;
}

}  // namespace rr_bench
