// The first stage as a person meets it: the real game scene and stage drawn offscreen, and the
// on-screen joystick dragged and let go through the same pointer routing the mouse goes through.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "Application.h"
#include "audio/Sounds.h"
#include "config/DataLists.h"
#include "core/GameSupport.h"
#include "core/Prefs.h"
#include "core/SharedRandom.h"
#include "engine/platform/SdlApp.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"
#include "flow/DialogManager.h"
#include "flow/GameManager.h"
#include "gameplay/stage/Attack.h"
#include "gameplay/figures/Crowd.h"
#include "level/Blink.h"
#include "level/DottedLine.h"
#include "gameplay/DrawnApp.h"
#include "gameplay/stage/FastForward.h"
#include "render/SdlTestSupport.h"
#include "ui/WorldAnchor.h"

using namespace rr;

namespace {

constexpr int kWidth = 540, kHeight = 960;

class PlayStageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    drawn = std::make_unique<rr_test::DrawnApp>(
        std::string("rr-play-stage-") + ::testing::UnitTest::GetInstance()->current_test_info()->name(), kWidth,
        kHeight);
    sdl = drawn->sdl.get();
    app = drawn->app.get();
    ASSERT_TRUE(drawn->Start());
    gm = GameManager::InstanceIfAny();
    ASSERT_NE(gm, nullptr);
  }
  void TearDown() override { drawn.reset(); }

  void Advance(double seconds) { sdl->Advance(app->World(), seconds); }
  engine::World& World() { return app->World(); }
  engine::Viewport Viewport() { return sdl->Input().ViewportFor(World()); }

  // A stage chosen from the stages list as the menus do (0: the first). A returning player has
  // confirmed the puck's hint, which would otherwise cover the joystick.
  Attack* PlayStage(int position, double settle, bool puckHintConfirmed = true) {
    if (puckHintConfirmed) Prefs::SetInt("Hint Puck", 1);
    gm->GoToState(AppState::StageSelection, true, 0);
    Advance(0.1);
    gm->GoToState(AppState::Game, true, position);
    Advance(settle);
    return dynamic_cast<Attack*>(Game::InstanceIfAny());
  }
  Attack* PlayFirstStage(double settle, bool puckHintConfirmed = true) {
    return PlayStage(0, settle, puckHintConfirmed);
  }

  engine::Vec2 OnScreen(engine::Vec3 world) {
    auto* camera = World().FindObjectOfType<engine::Camera>(false);
    return camera ? camera->WorldToScreen(world, Viewport()) : engine::Vec2{};
  }

  engine::Node* Joystick() {
    engine::Node* joysticks = GameSupport::Find(GameSupport::OBJECT_JOYSTICKS);
    return joysticks && joysticks->ChildCount() > 0 ? joysticks->Children()[0] : nullptr;
  }

  void Pointer(engine::PointerPhase phase, engine::Vec2 at) {
    sdl->Input().InjectPointer(World(), {phase, engine::kMousePointer, at});
  }

  // +1 when the stage's goal lies above its puck, -1 below.
  static float TowardsGoal(Attack* stage) {
    engine::Node* goal = stage->GetNode()->Find("Objects/Goal");
    return goal && goal->Position().y > stage->CurrentPuck()->GetNode()->Position().y ? 1.f : -1.f;
  }
  // Presses the stick and drags it past its reach away from the goal; returns where the pointer is
  // held. Screen y grows downwards, so pulling away from a goal above is a drag down the screen.
  engine::Vec2 PullAwayFromGoal(engine::Node* stick, float towardsGoal) {
    auto* control = stick->GetComponent<engine::Joystick>();
    const float reach = control->EffectiveRadius() * Viewport().w / engine::kCanvasWidth;
    const engine::Vec2 centre = stick->GetComponent<engine::RectTransform>()->ScreenRect(Viewport()).Center();
    Pointer(engine::PointerPhase::Down, centre);
    Advance(0.05);
    engine::Vec2 pointer = centre;
    for (int step = 1; step <= 6; ++step) {
      pointer = centre + engine::Vec2{0, towardsGoal * reach * 1.2f * step / 6};
      Pointer(engine::PointerPhase::Move, pointer);
      Advance(0.05);
    }
    return pointer;
  }

  int Played(const std::string& sound) {
    auto& played = Sounds::Instance()->Played;
    return static_cast<int>(std::count(played.begin(), played.end(), sound));
  }

  std::unique_ptr<rr_test::DrawnApp> drawn;
  engine::SdlApp* sdl = nullptr;
  Application* app = nullptr;
  GameManager* gm = nullptr;
};

TEST_F(PlayStageTest, TheStageDrawsTheRinkThePuckAndTheTriesRow) {
  // Before the joystick comes up over the puck.
  Attack* stage = PlayFirstStage(0.3);
  ASSERT_NE(stage, nullptr);
  ASSERT_NE(stage->CurrentPuck(), nullptr);
  engine::PixelImage frame = sdl->Capture(World());
  ASSERT_EQ(frame.width, kWidth);
  auto at = [&](engine::Vec2 p) { return frame.At(static_cast<int>(p.x), static_cast<int>(p.y)); };
  auto dark = [](const rr_test::Pixel& p) { return std::max({p[0], p[1], p[2]}) < 80; };

  // The puck: near black at its place on the ice.
  const engine::Vec2 puck = OnScreen(stage->CurrentPuck()->GetNode()->Position());
  EXPECT_TRUE(dark(at(puck))) << puck.x << "," << puck.y;
  // The ice around it and the red centre line across the middle (either mirroring keeps them).
  const rr_test::Pixel ice = at(OnScreen({-3.2f, 3.6f, 0}));
  EXPECT_GT(std::min({ice[0], ice[1], ice[2]}), 200);
  const rr_test::Pixel centreLine = at(OnScreen({-3.8f, 0, 0}));
  EXPECT_GT(centreLine[0], 170);
  EXPECT_LT(centreLine[1], 90);
  // The yellow kick plate of the left boards, just outside the ice (the middle of its band).
  const rr_test::Pixel boards = at(OnScreen({-4.56f, -2.f, 0}));
  EXPECT_GT(boards[0] - boards[2], 60) << int(boards[0]) << "," << int(boards[1]) << "," << int(boards[2]);
  // The net's red frame on the goal line, at a post.
  engine::Node* post = stage->GetNode()->Find("Objects/Goal/Post Left");
  ASSERT_NE(post, nullptr);
  const rr_test::Pixel frameRed = at(OnScreen(post->Position()));
  EXPECT_GT(frameRed[0], 140);
  EXPECT_GT(frameRed[0] - frameRed[1], 80);
  // The tries row: dark pucks in the top-left corner of the screen, over the boards.
  engine::Node* icons = GameSupport::Find(GameSupport::OBJECT_TRYIES);
  ASSERT_NE(icons, nullptr);
  engine::Node* lastIcon = icons->Children().back();
  const engine::Rect icon = lastIcon->GetComponent<engine::RectTransform>()->ScreenRect(Viewport());
  EXPECT_LT(icon.y, kHeight * 0.1f);
  EXPECT_TRUE(dark(at(icon.Center())));
  // The first try's puck is the first one shown, and it blinks.
  std::vector<engine::Node*> row = icons->Children();
  auto first = std::find_if(row.begin(), row.end(), [](engine::Node* n) { return n->ActiveSelf(); });
  ASSERT_NE(first, row.end());
  EXPECT_TRUE((*first)->GetComponent<Blink>()->Enabled());
  EXPECT_FALSE(row.back()->GetComponent<Blink>()->Enabled());
}

// Each stage's obstacles are drawn where their colliders are, whichever way the stage was mirrored.
TEST_F(PlayStageTest, TheObstaclesOfTheLaterStagesAreDrawnOverTheirColliders) {
  using Check = bool (*)(const rr_test::Pixel&);
  struct Case {
    const char* stage;
    const char* node;
    const char* what;
    Check looks;
  };
  const Case cases[] = {
      {"Stage 2", "Objects/Block", "the wall's yellow middle band",
       [](const rr_test::Pixel& p) { return p[0] > 200 && p[2] < 120; }},
      {"Stage 3", "Objects/Ice Hole", "dark water", [](const rr_test::Pixel& p) { return p[2] > p[0] + 30 && p[0] < 90; }},
      {"Stage 3", "Objects/Stop Zone", "light snow", [](const rr_test::Pixel& p) { return std::min({p[0], p[1], p[2]}) > 150; }},
      {"Stage 3", "Objects/Goal/Post Right", "the net's red frame",
       [](const rr_test::Pixel& p) { return p[0] > 140 && p[0] - p[1] > 80; }},
  };
  DataLists* lists = DataLists::GetSettings();
  ASSERT_NE(lists, nullptr);
  std::string loaded;
  Attack* stage = nullptr;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.stage) + " " + c.node + ": " + c.what);
    if (loaded != c.stage) {
      int position = -1;
      for (size_t i = 0; i < lists->AttackStages.size(); ++i)
        if (lists->AttackStages[i]->Name() == c.stage) position = static_cast<int>(i);
      ASSERT_GE(position, 0);
      stage = PlayStage(position, 0.3);
      loaded = c.stage;
    }
    ASSERT_NE(stage, nullptr);
    engine::Node* node = stage->GetNode()->Find(c.node);
    ASSERT_NE(node, nullptr);
    const engine::PixelImage frame = sdl->Capture(World());
    const engine::Vec2 at = OnScreen(node->Position());
    const rr_test::Pixel p = frame.At(static_cast<int>(at.x), static_cast<int>(at.y));
    EXPECT_TRUE(c.looks(p)) << int(p[0]) << "," << int(p[1]) << "," << int(p[2]);
  }
}

// Every obstacle kind is drawn where its collider is, in each of the four mirrorings: the busiest
// stage (cycling pins, a teleport pair, glass, a gate) and the shut semaphore's.
TEST_F(PlayStageTest, EachObstacleKindIsDrawnOverItsColliderInEveryMirroring) {
  using Check = bool (*)(const rr_test::Pixel&);
  struct Case {
    const char* stage;
    const char* node;
    engine::Vec2 offset;  // from the node, in its own frame
    const char* what;
    Check looks;
  };
  const Case cases[] = {
      {"Stage 19", "Objects/Teleport In", {0.25f, 0}, "the teleport's violet swirl",
       [](const rr_test::Pixel& p) { return p[2] > p[1] + 30; }},
      {"Stage 19", "Glasses/Pane Left", {-0.96f, 0}, "the pane's steel clamp",
       [](const rr_test::Pixel& p) { return std::max({p[0], p[1], p[2]}) < 170; }},
      {"Stage 19", "Objects/Iron Gate/Hinge", {0, 0}, "the gate's dark hinge pin",
       [](const rr_test::Pixel& p) { return std::max({p[0], p[1], p[2]}) < 90; }},
      {"Stage 19", "Objects/Pin 1", {0, 0}, "the pin's socket or its red cap",
       [](const rr_test::Pixel& p) { return std::max({p[0], p[1], p[2]}) < 90 || (p[0] > 150 && p[1] < 120); }},
      {"Stage 14", "Objects/Semafor/Light", {0, 0}, "the shut semaphore's red light",
       [](const rr_test::Pixel& p) { return p[0] > 180 && p[0] > p[1] + 60 && p[0] > p[2] + 60; }},
      {"Stage 14", "Objects/Pin 5", {0, 0}, "a raised pin's red cap",
       [](const rr_test::Pixel& p) { return p[0] > 150 && p[1] < 120; }},
  };
  DataLists* lists = DataLists::GetSettings();
  ASSERT_NE(lists, nullptr);
  for (const char* name : {"Stage 19", "Stage 14"}) {
    int position = -1;
    for (size_t i = 0; i < lists->AttackStages.size(); ++i)
      if (lists->AttackStages[i]->Name() == name) position = static_cast<int>(i);
    ASSERT_GE(position, 0) << name;
    std::set<std::pair<bool, bool>> seen;
    for (int start = 0; start < 40 && seen.size() < 4; ++start) {
      Attack* stage = PlayStage(position, 0.3);
      ASSERT_NE(stage, nullptr);
      if (!seen.insert({stage->IsHorizontalMovement, stage->IsVerticalMovement}).second) continue;
      const engine::PixelImage frame = sdl->Capture(World());
      for (const Case& c : cases) {
        if (std::string(c.stage) != name) continue;
        SCOPED_TRACE(std::string(name) + " " + c.node + ": " + c.what + (stage->IsHorizontalMovement ? ", left to right" : "") +
                     (stage->IsVerticalMovement ? ", top to bottom" : ""));
        engine::Node* node = stage->GetNode()->Find(c.node);
        ASSERT_NE(node, nullptr);
        const engine::Vec2 world = node->TransformPoint(c.offset);
        const engine::Vec2 at = OnScreen({world.x, world.y, 0});
        const rr_test::Pixel p = frame.At(static_cast<int>(at.x), static_cast<int>(at.y));
        EXPECT_TRUE(c.looks(p)) << int(p[0]) << "," << int(p[1]) << "," << int(p[2]);
      }
    }
    EXPECT_EQ(seen.size(), 4u) << name;
  }
}

TEST_F(PlayStageTest, DraggingTheJoystickAimsShowsThePathAndLettingGoScores) {
  Attack* stage = PlayFirstStage(0.8);
  ASSERT_NE(stage, nullptr);
  Puck* puck = stage->CurrentPuck();
  ASSERT_NE(puck, nullptr);
  engine::Node* stick = Joystick();
  ASSERT_NE(stick, nullptr) << "the puck puts up its joystick half a second after it starts";

  // The stick sits over the puck.
  const engine::Vec2 puckOnScreen = OnScreen(puck->GetNode()->Position());
  const engine::Vec2 centre = stick->GetComponent<engine::RectTransform>()->ScreenRect(Viewport()).Center();
  EXPECT_NEAR(centre.x, puckOnScreen.x, 2);
  EXPECT_NEAR(centre.y, puckOnScreen.y, 2);

  // Pull away from the goal, like a slingshot: the puck flies the other way.
  const float towardsGoal = TowardsGoal(stage);
  const engine::Vec2 pointer = PullAwayFromGoal(stick, towardsGoal);
  auto* control = stick->GetComponent<engine::Joystick>();
  EXPECT_TRUE(control->Held());
  EXPECT_NEAR(control->Offset().y, -towardsGoal, 1e-3);
  engine::LineRenderer* path = puck->Line();
  ASSERT_NE(path, nullptr);
  EXPECT_TRUE(path->Enabled());
  ASSERT_GT(path->Points.size(), 10u);
  EXPECT_GT((path->Points[10].y - path->Points[0].y) * towardsGoal, 0.5f) << "the path heads for the goal";
  auto* dots = puck->GetComponent<DottedLine>();
  ASSERT_NE(dots, nullptr);
  EXPECT_GT(dots->VisibleDots(), 10) << "the path is drawn as dots";

  Pointer(engine::PointerPhase::Up, pointer);
  Advance(0.05);
  EXPECT_FALSE(path->Enabled());
  EXPECT_EQ(dots->VisibleDots(), 0);
  EXPECT_EQ(Joystick(), nullptr) << "the shot takes the joystick away";
  Advance(0.4);
  engine::Node* trails = GameSupport::Find(GameSupport::OBJECT_TRAILS);
  ASSERT_NE(trails, nullptr);
  ASSERT_EQ(trails->ChildCount(), 1u);
  engine::Node* trail = trails->Children()[0];
  EXPECT_GT(trail->GetComponent<DottedLine>()->VisibleDots(), 3) << "a trail of dots follows the puck";
  // Once over the goal line the puck stays in the net while the goal is celebrated.
  engine::Node* line = stage->GetNode()->Find("Objects/Goal/Goal Line");
  ASSERT_NE(line, nullptr);
  const float lineY = line->Position().y;
  // The net ripples and the stands jump at the goal, then all comes back to rest.
  engine::Node* net = stage->GetNode()->Find("Objects/Goal/Net Picture");
  const auto crowds = stage->GetNode()->GetComponentsInChildren<Crowd>();
  ASSERT_TRUE(net && crowds.size() == 1u);
  engine::Node* stand = crowds[0]->GetNode()->FindChild("Stands Left 1-3");
  ASSERT_NE(stand, nullptr);
  const float standY = stand->LocalPosition().y;
  float ripple = 0, jump = 0;
  float deepest = -1e9f, last = 0;
  for (int i = 0; i < 36 * 6; ++i) {
    Advance(1.0 / 60);
    ripple = std::max(ripple, std::fabs(net->LocalScale().y - 1));
    jump = std::max(jump, stand->LocalPosition().y - standY);
    if (!stage->IsGoal || !stage->CurrentPuck()) continue;
    last = (stage->CurrentPuck()->GetNode()->Position().y - lineY) * towardsGoal;
    deepest = std::max(deepest, last);
  }
  EXPECT_GT(last, 0.f) << "the puck came back out of the net";
  EXPECT_LT(deepest - last, 0.2f) << "the puck bounced back off the net";
  EXPECT_TRUE(stage->IsGoal);
  EXPECT_EQ(Played("[hit]"), 1);
  EXPECT_EQ(Played("Goal"), 1);
  EXPECT_EQ(Played("Cheer"), 1);
  EXPECT_GT(ripple, 0.05f);
  EXPECT_GT(jump, 0.05f);
  EXPECT_FLOAT_EQ(net->LocalScale().y, 1);
  EXPECT_FLOAT_EQ(stand->LocalPosition().y, standY);
  EXPECT_EQ(gm->GetState(), AppState::StageClear);
  // The trail went with the goal.
  ASSERT_EQ(trails->ChildCount(), 1u);
  EXPECT_GT(trail->GetComponent<engine::LineRenderer>()->Points.size(), 10u);
  EXPECT_EQ(trail->GetComponent<DottedLine>()->VisibleDots(), 0);
}

TEST_F(PlayStageTest, ALetGoNearTheCentreShootsNothingAndKeepsTheJoystick) {
  Attack* stage = PlayFirstStage(0.8);
  ASSERT_NE(stage, nullptr);
  engine::Node* stick = Joystick();
  ASSERT_NE(stick, nullptr);
  const engine::Vec2 centre = stick->GetComponent<engine::RectTransform>()->ScreenRect(Viewport()).Center();
  Pointer(engine::PointerPhase::Down, centre);
  Pointer(engine::PointerPhase::Move, centre + engine::Vec2{3, 3});
  Advance(0.05);
  Pointer(engine::PointerPhase::Up, centre + engine::Vec2{3, 3});
  Advance(1);
  EXPECT_EQ(Joystick(), stick);
  EXPECT_FALSE(stage->CurrentPuck()->IsHinted());
  EXPECT_EQ(Played("[hit]"), 0);
}

TEST_F(PlayStageTest, TheDemoButtonReplaysTheStageWithItsRecordedShotAndNoJoystick) {
  Attack* stage = PlayFirstStage(0.3);
  ASSERT_NE(stage, nullptr);
  engine::Node* button = GameSupport::Find(GameSupport::OBJECT_DEMO_MODE);
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(button->ActiveInHierarchy());
  const engine::Vec2 at = button->GetComponent<engine::RectTransform>()->ScreenRect(Viewport()).Center();
  Pointer(engine::PointerPhase::Down, at);
  Pointer(engine::PointerPhase::Up, at);
  Advance(0.8);
  EXPECT_TRUE(gm->IsDemo);
  Attack* demo = dynamic_cast<Attack*>(Game::InstanceIfAny());
  ASSERT_NE(demo, nullptr);
  engine::Node* label = GameSupport::Find(GameSupport::OBJECT_DEMO);
  ASSERT_NE(label, nullptr);
  EXPECT_TRUE(label->ActiveSelf());
  Advance(4);
  EXPECT_EQ(Joystick(), nullptr);
  EXPECT_TRUE(demo->IsGoal);
}

// A first-time player: the puck's hint covers the rink until a tap anywhere beside its card
// confirms it; the tap does not reach the joystick, and then the stick plays as usual.
TEST_F(PlayStageTest, AFirstTimePlayerConfirmsThePuckHintThenShoots) {
  Attack* stage = PlayFirstStage(0.8, false);
  ASSERT_NE(stage, nullptr);
  engine::Node* stick = Joystick();
  ASSERT_NE(stick, nullptr);
  auto* manager = DialogManager::InstanceIfAny();
  ASSERT_NE(manager, nullptr);
  ASSERT_TRUE(manager->GetNode()->ActiveSelf()) << "the hint is up";
  auto* control = stick->GetComponent<engine::Joystick>();
  const engine::Vec2 centre = stick->GetComponent<engine::RectTransform>()->ScreenRect(Viewport()).Center();
  Pointer(engine::PointerPhase::Down, centre);
  Pointer(engine::PointerPhase::Up, centre);
  EXPECT_FALSE(control->Held());
  Advance(0.6);
  EXPECT_FALSE(manager->GetNode()->ActiveSelf());
  // The card went a moment ago, under a finger that may still be tapping: the rink waits a little.
  Advance(0.3);
  EXPECT_EQ(Prefs::GetInt("Hint Puck", 0), 1);
  EXPECT_TRUE(gm->CanPaused);
  EXPECT_FALSE(stage->CurrentPuck()->IsHinted()) << "the tap shot nothing";

  const engine::Vec2 pointer = PullAwayFromGoal(stick, TowardsGoal(stage));
  EXPECT_TRUE(control->Held());
  Pointer(engine::PointerPhase::Up, pointer);
  Advance(4);
  EXPECT_TRUE(stage->IsGoal);
  EXPECT_EQ(gm->GetState(), AppState::StageClear);
}

// Taps meant for something else never aim or shoot: one beside the puck's knob, and the quick
// second click of the one that closed the pause dialog over the rink.
TEST_F(PlayStageTest, TapsBesideTheKnobOrRightAfterResumeDoNotShoot) {
  Attack* stage = PlayFirstStage(0.8);
  ASSERT_NE(stage, nullptr);
  engine::Node* stick = Joystick();
  ASSERT_NE(stick, nullptr);
  auto* control = stick->GetComponent<engine::Joystick>();
  const engine::Rect area = stick->GetComponent<engine::RectTransform>()->ScreenRect(Viewport());
  // Near the rim of the stick's area: a full pull if it counted.
  const engine::Vec2 rim = area.Center() + engine::Vec2{area.w * 0.45f, 0};
  Pointer(engine::PointerPhase::Down, rim);
  EXPECT_FALSE(control->Held());
  Pointer(engine::PointerPhase::Up, rim);
  Advance(0.5);
  EXPECT_FALSE(stage->CurrentPuck()->IsHinted());

  gm->Pause();
  Advance(0.1);
  engine::Node* resume = GameSupport::Find(GameSupport::OBJECT_PAUSE_DIALOG)->Find("Panel/Resume");
  ASSERT_NE(resume, nullptr);
  const engine::Vec2 button = resume->GetComponent<engine::RectTransform>()->ScreenRect(Viewport()).Center();
  Pointer(engine::PointerPhase::Down, button);
  Pointer(engine::PointerPhase::Up, button);
  EXPECT_FALSE(gm->IsPaused);
  const float towardsGoal = TowardsGoal(stage);
  engine::Vec2 pointer = PullAwayFromGoal(stick, towardsGoal);
  EXPECT_FALSE(control->Held()) << "the double of the closing click is dropped";
  Pointer(engine::PointerPhase::Up, pointer);
  Advance(0.5);
  EXPECT_FALSE(stage->CurrentPuck()->IsHinted());

  pointer = PullAwayFromGoal(stick, towardsGoal);
  EXPECT_TRUE(control->Held()) << "a moment later the stick takes presses again";
  Pointer(engine::PointerPhase::Up, pointer);
  Advance(0.1);
  EXPECT_TRUE(stage->CurrentPuck()->IsHinted());
}

// A tap on the rink once the shot is away runs the try four times faster until it ends; the
// puck takes the same path and stops at the same place, to the bit.
TEST_F(PlayStageTest, FastForwardEndsTheTrySoonerWithTheSameOutcome) {
  struct Outcome {
    engine::Vec3 rest;
    double gameSeconds = 0;
    double realSeconds = 0;
  };
  auto play = [&](bool fast) {
    Outcome out;
    // The same mirroring and draws both times.
    Game::GameMovementStatus = GameMovementStatus::HorNoVerNo;
    SharedRandom::Seed(7);
    Attack* stage = PlayFirstStage(0.8);
    if (!stage) return out;
    Puck* puck = stage->CurrentPuck();
    engine::Node* stick = Joystick();
    if (!puck || !stick) return out;
    engine::Ref<Puck> first = puck;
    puck->OnPuckStop.Add([&out, first] {
      if (first) out.rest = first->GetNode()->Position();
    });
    // Pulled sideways: the puck misses, slides and stops.
    auto* control = stick->GetComponent<engine::Joystick>();
    const float reach = control->EffectiveRadius() * Viewport().w / engine::kCanvasWidth;
    const engine::Vec2 centre = stick->GetComponent<engine::RectTransform>()->ScreenRect(Viewport()).Center();
    Pointer(engine::PointerPhase::Down, centre);
    Pointer(engine::PointerPhase::Move, centre + engine::Vec2{reach * 0.5f, reach * 0.3f});
    Advance(0.05);
    Pointer(engine::PointerPhase::Up, centre + engine::Vec2{reach * 0.5f, reach * 0.3f});
    Advance(0.3);
    const double game0 = World().Time().gameTime, real0 = World().Time().realTime;
    if (fast) {
      const engine::Vec2 ice = OnScreen({-3.f, -6.f, 0});
      Pointer(engine::PointerPhase::Down, ice);
      Pointer(engine::PointerPhase::Up, ice);
      EXPECT_EQ(World().TimeScale(), 4.f);
    }
    for (int i = 0; i < 1200 && stage->CurrentPuck() == first.Get(); ++i) Advance(1.0 / 60);
    Advance(1.0 / 60);
    out.gameSeconds = World().Time().gameTime - game0;
    out.realSeconds = World().Time().realTime - real0;
    EXPECT_EQ(World().TimeScale(), 1.f) << "the next try starts at normal speed";
    EXPECT_FALSE(stage->IsGoal);
    return out;
  };
  const Outcome normal = play(false);
  const Outcome fast = play(true);
  EXPECT_EQ(fast.rest.x, normal.rest.x);
  EXPECT_EQ(fast.rest.y, normal.rest.y);
  EXPECT_NE(normal.rest.y, 0.f);
  EXPECT_NEAR(fast.gameSeconds, normal.gameSeconds, 0.1);
  EXPECT_LT(fast.realSeconds, normal.realSeconds * 0.35);
}

// A phone's finger, as SDL reports it (positions as fractions of the screen), aims and shoots
// through the same routing as the mouse; a second finger landing meanwhile changes nothing.
TEST_F(PlayStageTest, FingerEventsAimAndShoot) {
  Attack* stage = PlayFirstStage(0.8);
  ASSERT_NE(stage, nullptr);
  engine::Node* stick = Joystick();
  ASSERT_NE(stick, nullptr);
  auto* control = stick->GetComponent<engine::Joystick>();
  const engine::Vec2 centre = stick->GetComponent<engine::RectTransform>()->ScreenRect(Viewport()).Center();
  const float reach = control->EffectiveRadius() * Viewport().w / engine::kCanvasWidth;
  auto finger = [&](Uint32 type, SDL_FingerID id, engine::Vec2 at) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = at.x / kWidth;
    e.tfinger.y = at.y / kHeight;
    sdl->Input().HandleEvent(World(), e);
  };
  const float towardsGoal = TowardsGoal(stage);
  finger(SDL_FINGERDOWN, 3, centre);
  EXPECT_TRUE(control->Held());
  finger(SDL_FINGERDOWN, 4, {20, kHeight - 20.f});  // another finger on the ice
  for (int step = 1; step <= 6; ++step) {
    finger(SDL_FINGERMOTION, 3, centre + engine::Vec2{0, towardsGoal * reach * 1.2f * step / 6});
    Advance(0.05);
  }
  EXPECT_NEAR(control->Offset().y, -towardsGoal, 1e-3);
  finger(SDL_FINGERUP, 4, {20, kHeight - 20.f});
  EXPECT_TRUE(control->Held()) << "the other finger's lift is not this one's";
  finger(SDL_FINGERUP, 3, centre + engine::Vec2{0, towardsGoal * reach * 1.2f});
  EXPECT_TRUE(stage->CurrentPuck()->IsHinted());
  Advance(4);
  EXPECT_TRUE(stage->IsGoal);
}

}  // namespace
