// Every button of every screen, dialogs and hidden parts included, reaches an operation that
// exists: a relative target one level off binds to the wrong node and the click does nothing
// but log a warning, which no screen-by-screen test notices.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Application.h"
#include "core/Prefs.h"
#include "engine/core/Call.h"
#include "engine/core/Component.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "flow/GameManager.h"
#include "localization/Localization.h"

using namespace rr;

namespace {

// What is wrong with a bound call, or empty.
std::string Fault(const engine::Call& call) {
  engine::Node* target = call.Target.Get();
  if (!target) return "no target";
  for (engine::Component* c : target->Components()) {
    if (!call.Component.empty() && !c->Type().IsNamed(call.Component)) continue;
    if (c->Type().FindMethod(call.Method)) return {};
  }
  return "no operation '" + call.Method + "' on '" + target->Path() + "'";
}

TEST(SceneBindingsTest, EveryButtonOfEveryScreenReachesItsOperation) {
  const auto dataDir = std::filesystem::temp_directory_path() / ("rr-bindings-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dataDir);
  Localization::Reset();
  {
    Application app(ApplicationOptions{{}, dataDir});
    app.Boot();
    app.RunHeadless(0.1);
    GameManager* gm = GameManager::Instance();
    ASSERT_NE(gm, nullptr);
    const AppState screens[] = {AppState::MainMenu,       AppState::Team,          AppState::Settings,
                                AppState::Language,       AppState::GameModes,     AppState::StageSelection,
                                AppState::GameSelection,  AppState::GameInfo,      AppState::Playoffs,
                                AppState::Game};
    for (AppState state : screens) {
      gm->GoToState(state, true, 0);
      app.RunHeadless(0.3);
      int buttons = 0;
      for (engine::Node* root : app.World().Roots())
        for (auto* button : root->GetComponentsInChildren<engine::Button>(true)) {
          ++buttons;
          for (const engine::Call& call : button->OnClick) {
            const std::string fault = Fault(call);
            EXPECT_EQ(fault, "") << engine::EnumName(state) << ": " << button->GetNode()->Path() << " -> "
                                 << call.Method;
          }
        }
      EXPECT_GT(buttons, 0) << engine::EnumName(state) << " shows no button";
    }
  }
  Localization::Reset();
  std::filesystem::remove_all(dataDir);
}

}  // namespace
