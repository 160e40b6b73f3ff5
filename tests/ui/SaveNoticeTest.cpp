// The one-line notice when progress cannot be written just now, or a damaged save was repaired:
// each kind of fault, and a repair, is told once a run, in the game's language, for its few seconds.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "Application.h"
#include "core/AppTypes.h"
#include "engine/core/World.h"
#include "flow/GameManager.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/storage/MemoryKeyValueStore.h"
#include "engine/ui/Text.h"
#include "localization/Localization.h"
#include "ui/SaveNotice.h"

using namespace rr;

namespace {

// A save whose writes are held back for a reason the test picks.
class FaultyStore : public engine::KeyValueStore {
 public:
  std::optional<int32_t> GetInt(const std::string& key) const override { return values.GetInt(key); }
  std::optional<float> GetFloat(const std::string& key) const override { return values.GetFloat(key); }
  std::optional<std::string> GetString(const std::string& key) const override { return values.GetString(key); }
  void SetInt(const std::string& key, int32_t value) override { values.SetInt(key, value); }
  void SetFloat(const std::string& key, float value) override { values.SetFloat(key, value); }
  void SetString(const std::string& key, const std::string& value) override { values.SetString(key, value); }
  bool HasKey(const std::string& key) const override { return values.HasKey(key); }
  engine::StoreFault Fault() const override { return fault; }
  std::optional<size_t> Repaired() const override { return repaired; }

  engine::MemoryKeyValueStore values;
  engine::StoreFault fault = engine::StoreFault::None;
  std::optional<size_t> repaired;
};

TEST(SaveNoticeTest, EachKindOfWriteFaultAndARepairAreToldOnceInTheGamesLanguage) {
  const auto dataDir = std::filesystem::temp_directory_path() / ("rr-save-notice-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dataDir);
  {
    Application app({{}, dataDir});
    app.Boot();
    app.RunHeadless(0.2);
    GameManager::Instance()->GoToState(AppState::Game, true, 0);  // told in play, over the rink
    app.RunHeadless(0.3);
    ASSERT_NE(app.World().FindNode("Game/Canvas"), nullptr);
    auto* notice = app.World().FindObjectOfType<SaveNotice>();
    ASSERT_NE(notice, nullptr);
    auto* line = notice->GetComponent<engine::Text>();
    ASSERT_NE(line, nullptr);
    EXPECT_FALSE(line->Enabled());

    engine::KeyValueStore* save = engine::ActiveStore();
    FaultyStore faulty;
    engine::SetActiveStore(&faulty);
    const auto told = [&](engine::StoreFault fault) {
      faulty.fault = fault;
      app.RunHeadless(0.1);
      return line->Enabled() ? line->GetText() : std::string();
    };
    Localization& texts = Localization::Instance();
    const std::string readOnly = texts.GetMessage(SaveNotice::MessageFor(static_cast<int>(engine::StoreFault::ReadOnly)));
    EXPECT_NE(readOnly.find('\n'), std::string::npos);  // the English text, not its key
    EXPECT_EQ(told(engine::StoreFault::ReadOnly), readOnly);
    app.RunHeadless(notice->ShowSeconds + 0.5);
    EXPECT_FALSE(line->Enabled());
    EXPECT_EQ(told(engine::StoreFault::ReadOnly), "");  // once a run

    texts.SetLanguage("ru_RU", false);
    const std::string full = told(engine::StoreFault::DiskFull);
    EXPECT_EQ(full, texts.GetMessage(SaveNotice::MessageFor(static_cast<int>(engine::StoreFault::DiskFull))));
    EXPECT_NE(full.find("ДИСК"), std::string::npos) << full;
    // A repaired save is told once too, with how much of it was kept.
    faulty.repaired = 2978;
    const std::string repaired = told(engine::StoreFault::DiskFull);
    EXPECT_NE(repaired.find("ВОССТАНОВЛЕН"), std::string::npos) << repaired;
    EXPECT_NE(repaired.find("2978"), std::string::npos) << repaired;
    app.RunHeadless(notice->ShowSeconds + 0.5);
    EXPECT_EQ(told(engine::StoreFault::DiskFull), "");
    texts.SetLanguage("en_EN", false);
    engine::SetActiveStore(save);
  }
  std::filesystem::remove_all(dataDir);
}

}  // namespace
