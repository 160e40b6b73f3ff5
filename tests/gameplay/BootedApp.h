#pragma once
// A booted game on a save folder of its own (one per test, removed afterwards): the start scene
// has run and the controller stands at the main menu.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "Application.h"
#include "core/AppTypes.h"
#include "core/Prefs.h"
#include "engine/core/Enum.h"
#include "flow/GameManager.h"

namespace rr_test {

// A returning player: every first-time hint there is has been answered, so none covers a stage.
inline void ConfirmEveryHint() {
  for (rr::HintTipe hint : engine::EnumValues<rr::HintTipe>())
    if (hint != rr::HintTipe::Unknown) rr::Prefs::SetInt(rr::Prefs::Format(rr::Prefs::HINT, engine::EnumName(hint)), 1);
}

struct BootedApp {
  // `assets` empty: the game's content.
  BootedApp(const std::filesystem::path& assets, const std::string& folderPrefix) {
    dataDir = std::filesystem::temp_directory_path() /
              (folderPrefix + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dataDir);
    app = std::make_unique<rr::Application>(rr::ApplicationOptions{assets, dataDir});
    app->Boot();
    app->RunHeadless(0.1);
    gm = rr::GameManager::Instance();
  }
  ~BootedApp() {
    app.reset();
    std::filesystem::remove_all(dataDir);
  }
  BootedApp(const BootedApp&) = delete;
  BootedApp& operator=(const BootedApp&) = delete;

  std::filesystem::path dataDir;
  std::unique_ptr<rr::Application> app;
  rr::GameManager* gm = nullptr;
};

}  // namespace rr_test
