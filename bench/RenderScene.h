#pragma once
// The game scene as the drawing benchmarks see it: the real start flow, the stages list and the
// first stage, with the joystick up over the puck and the user aiming, so the path preview,
// the HUD and the joystick are all on screen.
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "Application.h"
#include "core/GameSupport.h"
#include "core/Prefs.h"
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

}  // namespace rr_bench
