// A stage with a spinning figure, and a skater moving across it, drawn offscreen mid-move: the
// spinner is drawn where it stands, the skater visibly away from where it started, and the spinner
// turned by a drag of its own stick shows turned.
#include <gtest/gtest.h>

#include <string>

#include "config/DataLists.h"
#include "core/GameSupport.h"
#include "core/Prefs.h"
#include "engine/core/Resources.h"
#include "engine/render/Camera.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"
#include "flow/GameManager.h"
#include "gameplay/DrawnApp.h"
#include "gameplay/PictureFootprint.h"
#include "gameplay/obstacles/Spinner.h"
#include "gameplay/stage/Game.h"
#include "level/MovingByTrajectory.h"

using namespace rr;

namespace {

TEST(MovingPiecesPictureTest, TheSpinnerIsDrawnAndTurnsWhileAMovingSkaterIsAwayFromItsStart) {
  rr_test::DrawnApp drawn("rr-moving-picture", 540, 960);
  // A returning player: no hint over the rink.
  Prefs::SetInt("Hint Puck", 1);
  Prefs::SetInt("Hint Rotation", 1);
  Prefs::SetInt("Hint Mover", 1);
  ASSERT_TRUE(drawn.Start());
  GameManager* gm = GameManager::Instance();
  ASSERT_NE(gm, nullptr);
  // The first shipped stage with a spinner, wherever the list puts it.
  const auto& stages = DataLists::GetSettings()->AttackStages;
  int position = -1;
  for (size_t i = 0; i < stages.size() && position < 0; ++i)
    if (stages[i] && !stages[i]->GetComponentsInChildren<Spinner>(true).empty()) position = static_cast<int>(i);
  ASSERT_GE(position, 0) << "no stage with a spinner";
  gm->GoToState(AppState::StageSelection, true, 0);
  drawn.Advance(0.1);
  gm->GoToState(AppState::Game, true, position);
  drawn.Advance(0.2);
  Game* game = Game::InstanceIfAny();
  ASSERT_NE(game, nullptr);
  engine::Node* objects = game->GetNode()->FindChild("Objects");
  ASSERT_NE(objects, nullptr);
  std::vector<Spinner*> spinners = objects->GetComponentsInChildren<Spinner>();
  ASSERT_FALSE(spinners.empty());
  Spinner* spinner = spinners.front();

  // The moving skater's template, dropped on the rink's free lower half.
  engine::Node* skaterTemplate = drawn.app->Resources().LoadPrefab("Prefabs/Moving Skater");
  ASSERT_NE(skaterTemplate, nullptr);
  engine::Node* skater = drawn.app->World().Instantiate(*skaterTemplate, objects);
  skater->SetPosition({-1.5f, -2, 0});
  drawn.Advance(0.1);
  auto* camera = drawn.app->World().FindObjectOfType<engine::Camera>(false);
  ASSERT_NE(camera, nullptr);
  const engine::Viewport screen{0, 0, static_cast<float>(drawn.width), static_cast<float>(drawn.height)};
  auto picture = [&] { return drawn.sdl->Capture(drawn.app->World()); };

  const rr_test::Box start = rr_test::Footprint(skater, picture);
  const rr_test::Box spinnerBefore = rr_test::Footprint(spinner->GetNode(), picture);
  ASSERT_FALSE(start.Empty());
  ASSERT_FALSE(spinnerBefore.Empty()) << "the spinning figure is drawn";
  EXPECT_TRUE(spinnerBefore.Contains(camera->WorldToScreen(spinner->GetNode()->Position(), screen)));

  drawn.Advance(1.0);
  const rr_test::Box later = rr_test::Footprint(skater, picture);
  ASSERT_FALSE(later.Empty());
  // 1.5 units a second across a rink about 57 pixels a unit wide here.
  EXPECT_GT(later.Center().x - start.Center().x, 50) << "the skater moves along its path";
  EXPECT_NEAR(later.Center().y, start.Center().y, 6);
  EXPECT_TRUE(later.Contains(camera->WorldToScreen(skater->Position(), screen)));

  // A quarter turn of the spinner's stick, from the right to straight down, turns the figure a
  // quarter clockwise, like a dial, and the picture shows it.
  engine::Node* joysticks = GameSupport::Find(GameSupport::OBJECT_JOYSTICKS);
  ASSERT_NE(joysticks, nullptr);
  engine::Joystick* stick = nullptr;
  const engine::Vec2 spinnerOnScreen = camera->WorldToScreen(spinner->GetNode()->Position(), screen);
  const engine::Viewport area = engine::FitAspect(drawn.width, drawn.height);
  for (engine::Node* child : joysticks->Children())
    if (auto* j = child->GetComponent<engine::Joystick>()) {
      const engine::Vec2 c = child->GetComponent<engine::RectTransform>()->ScreenRect(area).Center();
      if (std::abs(c.x - spinnerOnScreen.x) < 3 && std::abs(c.y - spinnerOnScreen.y) < 3) stick = j;
    }
  ASSERT_NE(stick, nullptr) << "the spinner's stick sits on it";
  const float before = spinner->GetNode()->Rotation();
  auto& input = drawn.sdl->Input();
  engine::World& world = drawn.app->World();
  const float reach = 40;
  input.InjectPointer(world, {engine::PointerPhase::Down, engine::kMousePointer, spinnerOnScreen});
  input.InjectPointer(world, {engine::PointerPhase::Move, engine::kMousePointer, spinnerOnScreen + engine::Vec2{reach, 0}});
  drawn.Advance(0.05);
  // Screen pixels run down.
  input.InjectPointer(world, {engine::PointerPhase::Move, engine::kMousePointer, spinnerOnScreen + engine::Vec2{0, reach}});
  drawn.Advance(0.05);
  input.InjectPointer(world, {engine::PointerPhase::Up, engine::kMousePointer, spinnerOnScreen + engine::Vec2{0, reach}});
  drawn.Advance(0.05);
  float turned = spinner->GetNode()->Rotation() - before;
  while (turned < 0) turned += 360;
  EXPECT_NEAR(turned, 270, 2) << "a quarter turn clockwise";
  const rr_test::Box spinnerAfter = rr_test::Footprint(spinner->GetNode(), picture);
  EXPECT_NE(spinnerAfter.x1 - spinnerAfter.x0, spinnerBefore.x1 - spinnerBefore.x0) << "drawn turned";
}

}  // namespace
