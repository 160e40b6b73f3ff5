// The first stage drawn offscreen: the shooter and the goalkeeper are on the picture, in the kits
// of the two current teams, and another kit visibly changes them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "Application.h"
#include "config/DataLists.h"
#include "engine/platform/SdlApp.h"
#include "engine/render/Camera.h"
#include "engine/render/PixelImage.h"
#include "engine/render/SpriteRenderer.h"
#include "flow/GameManager.h"
#include "gameplay/stage/Attack.h"
#include "gameplay/figures/Player.h"
#include "gameplay/DrawnApp.h"
#include "render/SdlTestSupport.h"
#include "teams/CommandManager.h"

using namespace rr;

namespace {

// Draws the first stage offscreen and compares captured pictures to prove that the shooter and the
// goalkeeper are visible and that their kit decides their look. The fixture starts a drawn
// application and borrows its SDL side and its Application. The test enters the stage, captures
// the figures as dressed, then in another kit, then switched off, and counts the changed pixels
// around each body. Time must advance between a change and its capture, and the same body
// positions serve all the comparisons.
constexpr int kWidth = 540, kHeight = 960;

class PlayerPictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    drawn = std::make_unique<rr_test::DrawnApp>("rr-player-picture", kWidth, kHeight);
    // Both pointers are borrowed from drawn and are valid until TearDown resets it.
    sdl = drawn->sdl.get();
    app = drawn->app.get();
    dataDir = drawn->dataDir;
    ASSERT_TRUE(drawn->Start());
  }
  void TearDown() override { drawn.reset(); }
  void Advance(double seconds) { sdl->Advance(app->World(), seconds); }

  // Pixels that differ clearly between two pictures within `half` units of a point of the rink.
  int Changed(const engine::PixelImage& a, const engine::PixelImage& b, engine::Vec3 at, float half) {
    auto* camera = app->World().FindObjectOfType<engine::Camera>(false);
    const engine::Viewport view = sdl->Input().ViewportFor(app->World());
    const engine::Vec2 lo = camera->WorldToScreen(at - engine::Vec3{half, half, 0}, view);
    const engine::Vec2 hi = camera->WorldToScreen(at + engine::Vec3{half, half, 0}, view);
    // The corners are sorted because an axis may flip on the way to the screen: y values of 600
    // and 420 become 420 to 600. Clamping keeps the box inside the picture, and a box wholly
    // outside gives an empty range and a count of 0. Both pictures must have the same size, as the
    // limits come from the first.
    const int x0 = std::max(0, static_cast<int>(std::min(lo.x, hi.x))), x1 = std::min(a.width - 1, static_cast<int>(std::max(lo.x, hi.x)));
    const int y0 = std::max(0, static_cast<int>(std::min(lo.y, hi.y))), y1 = std::min(a.height - 1, static_cast<int>(std::max(lo.y, hi.y)));
    int changed = 0;
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        const auto p = a.At(x, y), q = b.At(x, y);
        // Sums the differences of the first three channels: 20 in each makes 60 and is ignored,
        // 21, 20 and 20 make 61 and count.
        if (std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 60) ++changed;
      }
    return changed;
  }

  std::unique_ptr<rr_test::DrawnApp> drawn;
  std::filesystem::path dataDir;
  engine::SdlApp* sdl = nullptr;
  Application* app = nullptr;
};

TEST_F(PlayerPictureTest, TheShooterAndTheGoalkeeperShowInTheirKitsAndAnotherKitChangesThem) {
  GameManager* gm = GameManager::InstanceIfAny();
  ASSERT_NE(gm, nullptr);
  gm->GoToState(AppState::StageSelection, true, 0);
  Advance(0.1);
  gm->GoToState(AppState::Game, true, 0);
  Advance(0.3);  // before the joystick comes up over the puck and the shooter
  auto* stage = dynamic_cast<Attack*>(Game::InstanceIfAny());
  ASSERT_NE(stage, nullptr);
  Player* shooter = stage->CurrentPuck() ? stage->CurrentPuck()->Player.Get() : nullptr;
  engine::Node* keeperNode = stage->GetNode()->Find("Objects/Goalkeeper");
  Player* keeper = keeperNode ? keeperNode->GetComponent<Player>() : nullptr;
  ASSERT_TRUE(shooter && keeper);
  CommandManager* teams = CommandManager::InstanceIfAny();
  ASSERT_NE(teams, nullptr);
  EXPECT_EQ(shooter->Sweater->Sprite, teams->GetPlayerCommandData()->Sweater);
  EXPECT_EQ(keeper->Sweater->Sprite, teams->GetOpponentCommandData()->Sweater);

  const engine::PixelImage dressed = sdl->Capture(app->World());
  const engine::Vec3 shooterAt = shooter->GetNode()->Find("Body")->Position();
  const engine::Vec3 keeperAt = keeper->GetNode()->Find("Body")->Position();

  // Another team's kit on both: the figures' pixels change.
  const CommandData* other = CommandManager::GetCommandData(Command::Russia, FormType::Dark);
  // This kit has to look different from what either figure wears on the stage, or that figure's
  // count would stay low.
  ASSERT_NE(other, nullptr);
  shooter->SetCommandData(other);
  keeper->SetCommandData(other);
  // A short step, so the figures hardly move and the difference comes mainly from the kit.
  Advance(0.02);
  const engine::PixelImage redressed = sdl->Capture(app->World());
  EXPECT_GT(Changed(dressed, redressed, shooterAt, 0.5f), 300);
  EXPECT_GT(Changed(dressed, redressed, keeperAt, 0.5f), 300);

  // Without the figures the rink there is bare: they really are on the picture.
  shooter->GetNode()->SetActive(false);
  keeper->GetNode()->SetActive(false);
  Advance(0.02);
  const engine::PixelImage bare = sdl->Capture(app->World());
  // The limit is higher than for the kits because the whole figure disappears here, not just the
  // colours of some parts.
  EXPECT_GT(Changed(dressed, bare, shooterAt, 0.5f), 800);
  EXPECT_GT(Changed(dressed, bare, keeperAt, 0.5f), 800);
  // Failed EXPECT checks let the test run on to this point, so the first picture can be kept for
  // inspection. It goes beside the data directory, not into it.
  if (::testing::Test::HasFailure()) dressed.SavePng(dataDir.parent_path() / "rr-player-picture.png");
}

}  // namespace
