/*
 * Isolates catalogue tests from the machine and from each other: setting up swaps in the memory
 * store, empties a directory named after the process and the test, and resets the catalogue, and
 * tearing down undoes this. A test writes its files and any stored choice before it first uses the
 * catalogue, which reads them at that moment.
 */
#pragma once
// A fresh catalogue over language files written by the test, with an empty memory store.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/storage/MemoryKeyValueStore.h"
#include "localization/Localization.h"

namespace l10n_test {

class LocalizationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previousStore = engine::ActiveStore();
    engine::SetActiveStore(&store);
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    root = std::filesystem::temp_directory_path() /
           ("rr-l10n-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" + info->name());
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "Localizations");
    rr::Localization::Reset();
  }
  // The catalogue goes before the world it reads through, and the world before the resources it
  // points to.
  void TearDown() override {
    rr::Localization::Reset();
    rr::Localization::SetSystemLanguageProvider({});
    world.reset();
    resources.reset();
    engine::SetActiveStore(previousStore);
    std::filesystem::remove_all(root);
  }

  void WriteLanguage(const std::string& code, const std::string& text) {
    std::ofstream(root / "Localizations" / code, std::ios::binary) << text;
  }
  // The world the catalogue reads its files through; write the files first.
  void OpenWorld(const std::filesystem::path& assets) {
    resources = std::make_unique<engine::Resources>(assets);
    world = std::make_unique<engine::World>(resources.get());
  }
  // Opens a world over the test's own directory only if none is open, so one opened over other
  // assets stays.
  rr::Localization& Catalogue() {
    if (!world) OpenWorld(root);
    return rr::Localization::Instance();
  }

  engine::MemoryKeyValueStore store;
  engine::KeyValueStore* previousStore = nullptr;
  std::filesystem::path root;
  std::unique_ptr<engine::Resources> resources;
  std::unique_ptr<engine::World> world;
};

}  // namespace l10n_test
