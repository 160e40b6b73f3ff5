// The puck of one try: aiming, the shot, stop detection, the joystick and the automatic channel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "GameTypes.h"
#include "audio/Sounds.h"
#include "config/AppSettings.h"
#include "core/GameSupport.h"
#include "engine/animation/Animator.h"
#include "engine/animation/PlayableDirector.h"
#include "engine/core/Call.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody2D.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/SdlRenderer.h"
#include "flow/GameManager.h"
#include "gameplay/puck/AngleInfo.h"
#include "gameplay/puck/ObjectTrail.h"
#include "gameplay/puck/PinInfo.h"
#include "gameplay/puck/PositionInfo.h"
#include "gameplay/puck/Puck.h"
#include "gameplay/puck/PuckTypes.h"
#include "gameplay/puck/RandomAngleJoystick.h"
#include "gameplay/puck/TrajectoryRenderer.h"

using engine::Vec2;
using namespace rr;

namespace puck_test {

// Stands in for the on-screen stick: it is handed the puck and forwards what the user does.
class FakeStick : public engine::Component, public IPuckDriver {
  RR_OBJECT(FakeStick, engine::Component)

 public:
  // The puck calls this when it creates its joystick from the template. The tests then use Drag
  // and Release as the user's hand.
  void SetPuck(Puck* puck) override { driven = puck; }
  void Drag(Vec2 offset) { if (driven) driven->OnPointerDragEvent(offset); }
  void Release(Vec2 offset) { if (driven) driven->OnPointerUpEvent(offset); }
  // A reference that turns false once its puck is destroyed, so a late drag or release does
  // nothing.
  engine::Ref<Puck> driven;
};

// Moves its node every frame, like an obstacle the demo waits for.
class Drift : public engine::Component {
  RR_OBJECT(Drift, engine::Component)

 public:
  void Update() override {
    engine::Node* n = GetNode();
    // The step is added per frame and not scaled by time, so a test can work out a position by
    // counting frames.
    n->SetPosition(n->Position() + engine::Vec3(step.x, step.y));
    n->SetRotation(n->Rotation() + turn);
  }
  Vec2 step;
  float turn = 0;
};

// Moves the pin on its node by a fixed amount each frame, whatever its own cycle.
class PinDrift : public engine::Component {
  RR_OBJECT(PinDrift, engine::Component)

 public:
  void Update() override {
    // Looked up on each frame and skipped when the node has no pin.
    if (auto* pin = GetComponent<Pin>()) pin->CurrentPosition += speed;
  }
  float speed = 0;
};

// Runs the puck from the game's own prefab in a real physics world. Two resource roots are in use:
// the world reads its data from the fixtures, while the prefabs come from the asset folder.
class PuckTest : public ::testing::Test {
 protected:
  PuckTest() {
    // Type registration comes before any prefab is instantiated, because a prefab's components are
    // created from their registered types.
    RegisterGameTypes();
    RegisterPuckTypes();
    engine::RegisterPhysicsTypes();
    engine::RegisterRenderTypes();
    AppSettings::ResetForTests();
    world.AddSystem(&physics);
    engine::PhysicsSettings layers;
    layers.Layers = {"Default", "Puck"};
    physics.SetSettings(layers);
    support = world.CreateNode("Support")->AddComponent<GameSupport>();
    objects = world.CreateNode("Objects");
    joysticks = world.CreateNode("Joysticks");
    trails = world.CreateNode("Trails");
    // These are the parents under which the puck's companions appear: the joystick under
    // "Joysticks" and the trail under "Trails". Tests find both through these nodes.
    support->Objects = {objects, joysticks, trails};
    sounds = world.CreateNode("Sounds")->AddComponent<Sounds>();
  }
  ~PuckTest() override { AppSettings::ResetForTests(); }

  // The game's puck, at `at` under the registered "Objects".
  Puck* MakePuck(Vec2 at = {}) {
    engine::Node* node = world.Instantiate(*assets.LoadPrefab("Prefabs/Puck"), objects);
    // Placed before its first frame, so whatever the puck does at its start already sees the final
    // position.
    node->SetPosition({at.x, at.y});
    return node->GetComponent<Puck>();
  }
  rr::Player* MakeShooter(Puck* puck) {
    engine::Node* n = world.CreateNode("Shooter");
    // A bare animator is enough here: the tests read the swing and the hit from the figure's own
    // state, not from an animation.
    n->AddComponent<engine::Animator>();
    puck->Player = n->AddComponent<rr::Player>();
    return puck->Player.Get();
  }
  // The controller, never started: only its flags are read.
  GameManager* Controller() {
    engine::Node* n = world.CreateNode("Controller");
    // Switched off before the component is added, so that no frame can start the manager and run
    // the game flow.
    n->SetActive(false);
    return n->AddComponent<GameManager>();
  }
  void Frames(int n = 1) {
    for (int i = 0; i < n; ++i) world.Frame(kDt);
  }
  // Runs until the shot's force has acted (one step after the stick reached the puck).
  void UntilShot(Puck* puck) {
    // Capped at 50 frames, one second, so a shot that never comes ends in a failed check and not
    // in an endless loop.
    for (int i = 0; i < 50 && !puck->IsStartCheckStop(); ++i) Frames();
    Frames();
  }
  static engine::RigidBody2D* Body(Puck* p) { return p->GetComponent<engine::RigidBody2D>(); }
  // The speed one step of the full shot force gives this body.
  static float FullShotSpeed(const engine::RigidBody2D* body) {
    // One step of force 600 over 0.02 s is an impulse of 12; it is divided by the mass and then by
    // the damping factor of that same step. A body of mass 1 without damping would leave at 12,
    // and with a damping of 4 at 12 / 1.08, about 11.1.
    return 600.f * kDt / body->Mass() / (1 + kDt * body->LinearDamping());
  }
  int Count(const std::string& sound) const {
    return static_cast<int>(std::count(sounds->Played.begin(), sounds->Played.end(), sound));
  }

  // Used both to advance the world and in the expected speed, so the two can't drift apart.
  static constexpr float kDt = 0.02f;
  engine::Resources fixtures{RR_TEST_FIXTURES "/puck"};
  engine::Resources assets{RR_ASSET_DIR};
  engine::PhysicsWorld physics;  // outlives the world's nodes
  engine::World world{&fixtures};
  GameSupport* support = nullptr;
  engine::Node* objects = nullptr;
  engine::Node* joysticks = nullptr;
  engine::Node* trails = nullptr;
  Sounds* sounds = nullptr;
};

// Angles run anticlockwise from the x axis: 0 degrees is (1, 0) and 90 is (0, 1).
Vec2 At(float degrees, float length = 1) {
  const float r = degrees * engine::kDegToRad;
  return {std::cos(r) * length, std::sin(r) * length};
}

// With sectors the angle is rounded to the nearest multiple of the sector and the length is
// dropped. For 37 degrees and a sector of 15, 37 / 15 is about 2.47, so 2 sectors and 30 degrees;
// 52.6 gives 3.51, so 4 sectors and 60. A sector of 1 means free aim, and the drag comes back with
// its length.
TEST_F(PuckTest, SectorsSnapTheDirectionToAUnitVectorAndFreeAimOrADemoKeepsTheDrag) {
  Puck* puck = MakePuck();
  struct Case {
    float sector;
    Vec2 drag;
    Vec2 expected;
  };
  const Case cases[] = {
      {15, At(37, 0.4f), At(30)},   {15, At(-37, 0.4f), At(-30)}, {15, At(52.6f, 2), At(60)},
      {15, At(-170, 0.3f), At(-165)}, {15, At(3, 0.2f), At(0)},   {90, At(134, 0.5f), At(90)},
      {1, At(20, 0.5f), At(20, 0.5f)},
  };
  for (const Case& c : cases) {
    puck->SectorSize = c.sector;
    const Vec2 aim = puck->CheckAngle(c.drag);
    EXPECT_NEAR(aim.x, c.expected.x, 1e-5f) << "sector " << c.sector << " drag " << c.drag.x << "," << c.drag.y;
    EXPECT_NEAR(aim.y, c.expected.y, 1e-5f) << "sector " << c.sector << " drag " << c.drag.x << "," << c.drag.y;
  }
  // Created after the table has run, because a demo switches snapping off for the same puck: 37
  // degrees would have become 30.
  Controller()->IsDemo = true;
  puck->SectorSize = 15;
  EXPECT_EQ(puck->CheckAngle(At(37, 0.4f)), At(37, 0.4f));
}

TEST_F(PuckTest, DraggingAimsOppositeSwingsOnceAndShowsThePathAShortDragTakesItBack) {
  Puck* puck = MakePuck();
  rr::Player* shooter = MakeShooter(puck);
  engine::LineRenderer* line = puck->Line();
  ASSERT_NE(line, nullptr);
  EXPECT_FALSE(line->Enabled());

  // The aim is the drag reversed and multiplied by the full force of 600: (0.3, 0.4) becomes
  // (-180, -240), as if pulling back a sling.
  for (int i = 0; i < 3; ++i) puck->OnPointerDragEvent({0.3f, 0.4f});
  EXPECT_EQ(puck->LastVector(), Vec2(-0.3f, -0.4f) * 600.f);
  EXPECT_TRUE(line->Enabled());
  EXPECT_TRUE(shooter->IsBackswing());
  EXPECT_EQ(Count("Backswing"), 1);  // one swing, however many drag reports
  // The drag just switches the line on; its 60 points are there after the next frame.
  Frames();
  EXPECT_EQ(line->Points.size(), 60u);

  // The limit of 0.1 belongs to the dead zone. Falling back into it cancels the aim: the line goes
  // dark and the figure takes its swing back.
  puck->OnPointerDragEvent({0.1f, 0});  // exactly the dead zone: no deflection
  EXPECT_FALSE(line->Enabled());
  EXPECT_FALSE(shooter->IsBackswing());
  EXPECT_EQ(Count("Stick Back"), 1);
  puck->OnPointerDragEvent({0, 0.05f});
  EXPECT_EQ(Count("Stick Back"), 1);  // no swing to take back
}

// A release has two stages. The listeners, the figure's hit and the clearing of the preview come
// at once, while the sound and the force wait until the stick arrives.
TEST_F(PuckTest, AReleaseShootsOnceWhenTheStickReachesThePuck) {
  Puck* puck = MakePuck();
  rr::Player* shooter = MakeShooter(puck);
  int moved = 0;
  puck->OnPuckMove.Add([&] { ++moved; });
  puck->OnPointerDragEvent({0, -0.8f});
  Frames();

  puck->OnPointerUpEvent({0, -0.8f});
  EXPECT_EQ(moved, 1);
  // The listener list is emptied once it has been called, so a listener hears of one shot and has
  // to be added again for another.
  EXPECT_TRUE(puck->OnPuckMove.Empty());
  EXPECT_EQ(shooter->HitCount, 1);
  EXPECT_TRUE(shooter->IsHit());
  EXPECT_FALSE(puck->Line()->Enabled());
  EXPECT_TRUE(puck->Line()->Points.empty());

  Frames(7);  // 0.14 s: the stick is still on its way
  EXPECT_EQ(Body(puck)->Velocity(), Vec2{});
  EXPECT_EQ(Count("[hit]"), 0);
  // The drag pointed down with length 0.8, so the puck must leave upwards at 0.8 of the full speed
  // and without any sideways motion.
  UntilShot(puck);
  EXPECT_EQ(Count("[hit]"), 1);
  const Vec2 v = Body(puck)->Velocity();
  EXPECT_NEAR(v.x, 0, 1e-5f);
  EXPECT_NEAR(v.y, 0.8f * FullShotSpeed(Body(puck)), 1e-3f);  // free aim: the drag's length counts

  // Added anew because the first shot emptied the list; a second shot would otherwise go unnoticed
  // by this counter.
  puck->OnPuckMove.Add([&] { ++moved; });
  puck->OnPointerUpEvent({0.5f, 0.5f});
  Frames(10);
  EXPECT_EQ(moved, 1);
  EXPECT_EQ(shooter->HitCount, 1);
  EXPECT_EQ(Count("[hit]"), 1);
}

TEST_F(PuckTest, ReleasesThatDoNotShoot) {
  struct Case {
    const char* name;
    std::function<void(Puck*)> prepare;
    Vec2 release;
    int expectedMoves;
  };
  const Case cases[] = {
      {"inside the dead zone", [](Puck*) {}, {0, 0.1f}, 0},
      {"without a body", [this](Puck* p) { world.Destroy(Body(p)); }, {0, 1}, 0},
      {"after a shot", [](Puck* p) { p->OnPointerUpEvent({1, 0}); }, {0, 1}, 1},
      {"after a shot, with repeated shots allowed",
       [](Puck* p) {
         p->IsUseHintedFlag = false;
         p->OnPointerUpEvent({1, 0});
       },
       {0, 1}, 2},
  };
  for (const Case& c : cases) {
    Puck* puck = MakePuck();
    int moves = 0;
    // One listener goes on before the preparation and one after it. A shot fired while preparing
    // uses up the first, leaving the second to report the tested release. So "after a shot" counts
    // 1 when the second release is refused, and 2 when repeated shots are allowed.
    puck->OnPuckMove.Add([&] { ++moves; });
    c.prepare(puck);
    puck->OnPuckMove.Add([&] { ++moves; });
    puck->OnPointerUpEvent(c.release);
    EXPECT_EQ(moves, c.expectedMoves) << c.name;
    // The cases share one world, so the puck is removed and a frame run before the next one
    // appears at the same spot.
    world.Destroy(puck->GetNode());
    Frames();
  }
}

TEST_F(PuckTest, FreeAimScalesTheForceWithTheDragSectorsAlwaysShootAtFullStrength) {
  // Kept 20 units apart so that the three can't touch. They are released in the same frame, which
  // makes waiting for one of them enough.
  Puck* full = MakePuck({-20, 0});
  Puck* half = MakePuck({0, 0});
  Puck* sectored = MakePuck({20, 0});
  sectored->SectorSize = 15;
  full->OnPointerUpEvent({1, 0});
  half->OnPointerUpEvent({0.5f, 0});
  sectored->OnPointerUpEvent(At(37, 0.3f));
  UntilShot(full);

  const float speed = Body(full)->Velocity().Length();
  EXPECT_NEAR(speed, FullShotSpeed(Body(full)), 1e-3f);
  EXPECT_NEAR(Body(half)->Velocity().Length(), speed / 2, 1e-3f);
  // The drag at 37 degrees snaps to 30, and its length of 0.3 doesn't weaken the shot. Both
  // components are negative because the puck leaves opposite to the drag.
  const Vec2 v = Body(sectored)->Velocity();
  EXPECT_NEAR(v.Length(), speed, 1e-3f);
  EXPECT_NEAR(v.x, -speed * std::cos(30 * engine::kDegToRad), 1e-3f);
  EXPECT_NEAR(v.y, -speed * std::sin(30 * engine::kDegToRad), 1e-3f);
}

// Two flags guard the report: IsStartCheckStop says that a shot is under way, and IsCheckStop that
// the puck has really moved. Judging by speed alone would end the try before the force acts, as
// the puck is still at rest then.
TEST_F(PuckTest, TheStopIsReportedOnceAndOnlyAfterThePuckHasMoved) {
  Puck* puck = MakePuck();
  Body(puck)->SetLinearDamping(4);  // comes to rest within a couple of seconds
  int stops = 0;
  puck->OnPuckStop.Add([&] { ++stops; });
  puck->OnPointerUpEvent({0, 0.5f});
  for (int i = 0; i < 50 && !puck->IsStartCheckStop(); ++i) Frames();
  // Running, but the force has not acted yet: a resting puck is not "stopped".
  ASSERT_TRUE(puck->IsStartCheckStop());
  EXPECT_FALSE(puck->IsCheckStop());
  Frames(2);
  EXPECT_TRUE(puck->IsCheckStop());
  EXPECT_EQ(stops, 0);

  int frames = 0;
  // The 500 frames are ten seconds, far more than the strong damping needs; the cap keeps a puck
  // that never reports from hanging the test.
  while (stops == 0 && frames < 500) {
    Frames();
    ++frames;
  }
  ASSERT_EQ(stops, 1);
  EXPECT_LT(puck->VelocityMagnitude, 0.05f);
  EXPECT_FALSE(puck->IsStartCheckStop());
  EXPECT_TRUE(puck->OnPuckStop.Empty());
  // The first report already emptied the list and ended the check, so a second source can't count
  // the same stop again.
  puck->Stop();  // a stop zone or an ice hole reporting as well
  Frames(5);
  EXPECT_EQ(stops, 1);
}

TEST_F(PuckTest, DestroyingThePuckDropsItsListenersAndItsJoystick) {
  Puck* puck = MakePuck();
  engine::Node* stick = world.CreateNode("Stick Template");
  // A template stays inactive so that its own stick never runs; the puck works with a copy.
  stick->SetActive(false);
  stick->AddComponent<FakeStick>();
  puck->JoystickTemplate = stick;
  int events = 0;
  puck->OnPuckMove.Add([&] { ++events; });
  puck->OnPuckStop.Add([&] { ++events; });
  // 0.6 s, past the half second that the puck waits before it brings up its joystick.
  Frames(30);
  engine::Ref<engine::Node> joystick = puck->JoystickObject();
  ASSERT_TRUE(joystick);

  world.Destroy(puck->GetNode());
  // Checked without a frame in between, so listeners and joystick must go as part of the
  // destruction. The zero at the end shows that listeners are dropped, not called.
  EXPECT_TRUE(puck->OnPuckMove.Empty());
  EXPECT_TRUE(puck->OnPuckStop.Empty());
  EXPECT_FALSE(joystick);
  EXPECT_EQ(events, 0);
}

TEST_F(PuckTest, TheTrailStartsAtTheShotAlongThePreviewSamplesUnlessTheModeForbidsIt) {
  struct Case {
    const char* name;
    bool demo;
    Challenge challenge;
    bool expectTrail;
  };
  const Case cases[] = {
      {"a normal shot", false, Challenge::None, true},
      {"without puck trails", false, Challenge::WithoutPuckTrail, false},
      {"in a demo", true, Challenge::None, false},
  };
  GameManager* gm = Controller();
  for (const Case& c : cases) {
    gm->IsDemo = c.demo;
    gm->Challenge = c.challenge;
    // An older trail is put in place first: it must fade when a new one starts, and be the sole
    // trail when none does. Hence the expected count of 2 or 1.
    engine::Node* old = world.Instantiate(*assets.LoadPrefab("Prefabs/Trail"), trails);
    Puck* puck = MakePuck({1, 2});
    puck->OnPointerDragEvent({0.6f, 0.2f});
    Frames();
    // Copied before the release, since shooting clears the preview. The frame above is needed for
    // the samples to exist.
    const std::vector<engine::Vec3> samples = puck->Trajectory()->arTrailPoints;
    ASSERT_EQ(samples.size(), 40u) << c.name;
    puck->OnPointerUpEvent({0.6f, 0.2f});
    UntilShot(puck);

    ASSERT_EQ(trails->ChildCount(), c.expectTrail ? 2u : 1u) << c.name;
    if (c.expectTrail) {
      EXPECT_TRUE(old->GetComponent<engine::Animator>()->GetCurrentStateInfo().IsName("Disappearance"))
          << c.name << ": earlier trails fade out";
      // New children are added at the end, so the last is the trail of this shot. It starts where
      // the puck stood.
      engine::Node* trailNode = trails->Children().back();
      EXPECT_EQ(trailNode->Position(), engine::Vec3(1, 2)) << c.name;
      EXPECT_EQ(trailNode->GetComponent<ObjectTrail>()->TrailPoints(), samples) << c.name;
    }
    world.Destroy(puck->GetNode());
    for (engine::Node* t : trails->Children()) world.Destroy(t);
    Frames();
  }
}

TEST_F(PuckTest, TheJoystickComesHalfASecondAfterTheStartDrivesThePuckAndGoesAtTheShot) {
  engine::Node* stickTemplate = world.CreateNode("Stick Template");
  stickTemplate->SetActive(false);
  stickTemplate->AddComponent<FakeStick>();
  Puck* puck = MakePuck({2, -3});
  puck->JoystickTemplate = stickTemplate;

  // The two waits bracket the delay: nothing at 0.48 s, a joystick at 0.54 s.
  Frames(24);  // 0.48 s
  EXPECT_EQ(puck->JoystickObject(), nullptr);
  Frames(3);
  engine::Node* joystick = puck->JoystickObject();
  ASSERT_NE(joystick, nullptr);
  EXPECT_EQ(joystick->Parent(), joysticks);
  EXPECT_EQ(joystick->Position(), engine::Vec3(2, -3));
  auto* stick = joystick->GetComponent<FakeStick>();
  ASSERT_EQ(stick->driven.Get(), puck);

  stick->Drag({-0.5f, 0});
  EXPECT_TRUE(puck->Line()->Enabled());
  // The offset of 0.05 is inside the dead zone, so the user gets another attempt with the same
  // joystick. The release at 0.5 shoots and removes it at once.
  stick->Release({0.05f, 0});  // let go at the centre: no shot, the joystick stays
  EXPECT_TRUE(puck->JoystickObject());
  stick->Release({-0.5f, 0});
  EXPECT_FALSE(puck->JoystickObject());
  EXPECT_TRUE(puck->IsHinted());
}

// This joystick turns its aim by itself and the user picks the moment. The pointer data play no
// part in the direction: the shot follows JoystickDegrees as it stood at the release.
TEST_F(PuckTest, ARandomAngleJoystickTakesThePuckSweepsItsAimAndShootsAlongTheSweepAtRelease) {
  Puck* puck = MakePuck();
  puck->JoystickTemplate = assets.LoadPrefab("Prefabs/Random Angle Joystick");
  Frames(27);
  ASSERT_TRUE(puck->JoystickObject());
  auto* stick = puck->JoystickObject()->GetComponent<RandomAngleJoystick>();
  ASSERT_EQ(stick->AimedPuck(), puck);  // handed over through the driver, no drag listeners
  Frames(5);
  const float aim = puck->JoystickDegrees;
  EXPECT_GT(aim, 0);
  EXPECT_LE(aim, stick->SectorSize + 1);
  EXPECT_TRUE(puck->Line()->Enabled());  // the preview follows the sweep

  engine::PointerData press;  // far from the stick's centre
  stick->OnPointerDown(press);
  stick->OnPointerDrag(press);
  stick->OnPointerUp(press);
  EXPECT_TRUE(puck->IsHinted());
  EXPECT_FALSE(puck->JoystickObject());
  UntilShot(puck);
  const Vec2 v = Body(puck)->Velocity();
  const float shot = std::atan2(v.y, v.x) * engine::kRadToDeg;
  // The puck leaves opposite to the aim: an aim of 10 degrees gives a shot at -170, and 180 - 10
  // is 170. Absolute values avoid the jump between -180 and 180.
  EXPECT_NEAR(std::fabs(shot), 180 - std::fabs(aim), 1.5f);  // away from the sweep's direction
}

TEST_F(PuckTest, InADemoThereIsNoJoystick) {
  Controller()->IsDemo = true;
  engine::Node* stickTemplate = world.CreateNode("Stick Template");
  stickTemplate->SetActive(false);
  stickTemplate->AddComponent<FakeStick>();
  Puck* puck = MakePuck();
  puck->JoystickTemplate = stickTemplate;
  // 1.2 s, more than twice the usual delay, so the joystick is absent and not just late.
  Frames(60);
  EXPECT_EQ(puck->JoystickObject(), nullptr);
  EXPECT_EQ(joysticks->ChildCount(), 0u);
}

// This is how a timeline or another caller drives the puck: the component and the operation are
// given as text. An assertion on each call catches a name that is not registered, which would
// otherwise look like an operation without effect.
TEST_F(PuckTest, TheAutomaticChannelAimsAndShootsThroughOperationsCalledByName) {
  Puck* puck = MakePuck();
  rr::Player* shooter = MakeShooter(puck);
  engine::Node* node = puck->GetNode();
  ASSERT_TRUE(engine::InvokeMethod(node, "Puck", "SetJoystickDegrees", 90));
  EXPECT_EQ(puck->JoystickDegrees, 90);
  // The automatic aim is applied during a frame and not in the setter. At 90 degrees the puck is
  // to go straight down at full strength, so the vector is (0, -600).
  Frames();
  EXPECT_NEAR(puck->LastVector().x, 0, 1e-3f);
  EXPECT_NEAR(puck->LastVector().y, -600, 1e-3f);
  EXPECT_TRUE(puck->Line()->Enabled());
  EXPECT_TRUE(shooter->IsBackswing());

  ASSERT_TRUE(engine::InvokeMethod(node, "Puck", "StickBack"));
  EXPECT_FALSE(shooter->IsBackswing());
  EXPECT_FALSE(puck->Line()->Enabled());
  EXPECT_TRUE(puck->Line()->Points.empty());
  ASSERT_TRUE(engine::InvokeMethod(node, "Puck", "Backswing"));
  EXPECT_TRUE(shooter->IsBackswing());
  ASSERT_TRUE(engine::InvokeMethod(node, "Puck", "OnPointerDragEvent", engine::Json::array({0.3, -0.4})));
  EXPECT_NEAR(puck->LastVector().y, 0.4f * 600, 1e-3f);  // a joystick reporting by name

  int moved = 0;
  puck->OnPuckMove.Add([&] { ++moved; });
  // Takes no offset because it shoots by the stored degrees. The drag just before had turned the
  // vector upwards, yet the puck leaves straight down, as 90 degrees demands.
  ASSERT_TRUE(engine::InvokeMethod(node, "Puck", "PointerUp"));
  EXPECT_EQ(moved, 1);
  EXPECT_FALSE(puck->IsSetJoystickDegrees());
  UntilShot(puck);
  EXPECT_NEAR(Body(puck)->Velocity().y, -FullShotSpeed(Body(puck)), 1e-3f);
  // The release dropped the automatic aim. Were it still followed, these frames would switch the
  // preview line on again.
  Frames(3);
  EXPECT_FALSE(puck->Line()->Enabled());  // the automatic aim is no longer followed
}

TEST_F(PuckTest, AutomaticAimIsFollowedAgainAfterTheShotWhenThePuckSaysSo) {
  Puck* puck = MakePuck();
  // Both settings are needed for another round: this one takes up the automatic aim again after
  // the shot, and the next lifts the limit of one shot.
  puck->IsResetSetJoystickDegreesAfterShoot = true;
  puck->IsUseHintedFlag = false;
  puck->SetJoystickDegrees(180);
  Frames();
  puck->PointerUp();
  UntilShot(puck);
  EXPECT_TRUE(puck->IsSetJoystickDegrees());
  Frames();
  EXPECT_TRUE(puck->Line()->Enabled());
  EXPECT_NEAR(puck->LastVector().x, 600, 1e-3f);
}

// A demo timeline's scene object: the try's timeline drives the puck through its "Puck" track.
engine::Node* DemoTimeline(engine::World& world, Puck* puck) {
  engine::Node* n = world.CreateNode("Timeline 1");
  // Inactive while it is being set up, so the director wakes with its binding in place and with
  // PlayOnAwake already off.
  n->SetActive(false);
  auto* director = n->AddComponent<engine::PlayableDirector>();
  director->PlayOnAwake = false;
  director->SetBinding("Puck", puck->GetNode());
  n->SetActive(true);
  return n;
}

// Each row starts a wait by name and records the watched value at the moment of release. A wait
// ends on a near hit, or as soon as the distance grows again, so an obstacle that passes beside
// the target in coarse steps can't keep the demo waiting.
TEST_F(PuckTest, HintWaitsReleaseOnANearHitOrAtTheClosestApproach) {
  struct Case {
    const char* name;
    std::function<void(engine::Node* timeline, engine::Node* watched)> mark;
    std::function<void(engine::Node* watched)> move;
    const char* wait;
    std::function<float(engine::Node* watched)> reading;
    float expectedAtRelease;
  };
  auto x = [](engine::Node* n) { return n->Position().x; };
  const Case cases[] = {
      {"a position passed at 0.08: released as the distance grows",
       [](engine::Node* t, engine::Node* w) {
         // At x = 0 the object is 0.08 away, outside the near hit of 0.05, so the wait goes on.
         // One step later, at 0.02, the distance is about 0.082 and growing, and that releases.
         auto* m = t->AddComponent<PositionInfo>();
         m->Object = w;
         m->Position = {0, 0.08f};
         w->SetPosition({-0.1f, 0});
       },
       [](engine::Node* w) { w->GetComponent<Drift>()->step = {0.02f, 0}; }, "WaitPosition", x, 0.02f},
      {"a position hit within 0.05",
       [](engine::Node* t, engine::Node* w) {
         // At x = 0.9 the object is still 0.1 away; the next step brings it to 0.01, which counts
         // as a hit without waiting for the distance to grow.
         auto* m = t->AddComponent<PositionInfo>();
         m->Object = w;
         m->Position = {1, 0.01f};
         w->SetPosition({0, 0});
       },
       [](engine::Node* w) { w->GetComponent<Drift>()->step = {0.1f, 0}; }, "WaitPosition", x, 1.0f},
      {"an angle passed within 1 degree",
       [](engine::Node* t, engine::Node* w) {
         // Half-degree turns from 43.2 pass 44.7 and 45.2 without landing on 45. The gap is 0.2 at
         // its smallest and then 0.7, so the release comes at 45.7.
         auto* m = t->AddComponent<AngleInfo>();
         m->Object = w;
         m->Angle = 45;
         w->SetRotation(43.2f);
       },
       [](engine::Node* w) { w->GetComponent<Drift>()->turn = 0.5f; }, "WaitAngle",
       [](engine::Node* n) { return n->Rotation(); }, 45.7f},
      {"an angle reached across a full turn",
       [](engine::Node* t, engine::Node* w) {
         // A rotation of -356 is the same direction as 4, and 10 the same as -350. Twelve
         // half-degree turns reach it exactly. Compared as plain numbers, the two would stay a
         // full turn apart.
         auto* m = t->AddComponent<AngleInfo>();
         m->Object = w;
         m->Angle = 10;
         w->SetRotation(-356);
       },
       [](engine::Node* w) { w->GetComponent<Drift>()->turn = 0.5f; }, "WaitAngle",
       [](engine::Node* n) { return n->Rotation(); }, -350},
      {"a pin position",
       [](engine::Node* t, engine::Node* w) {
         // The pin comes down in steps of 0.035. At 0.58 it is 0.08 from the height, and at 0.545
         // the gap of 0.045 is near enough.
         auto* m = t->AddComponent<PinInfo>();
         m->Pin = w->GetComponent<Pin>();
         m->Height = 0.5f;
       },
       [](engine::Node* w) { w->GetComponent<PinDrift>()->speed = -0.035f; }, "WaitPin",
       [](engine::Node* n) { return n->GetComponent<Pin>()->CurrentPosition; }, 0.545f},
  };
  for (const Case& c : cases) {
    Puck* puck = MakePuck({5, 5});
    puck->SetJoystickDegrees(-90);
    engine::Node* watched = world.CreateNode("Watched");
    // The object carries all the movers for all the rows. Their speeds are zero until a row sets
    // the one that it needs.
    watched->AddComponent<Drift>();
    watched->AddComponent<Pin>();
    watched->AddComponent<PinDrift>();
    engine::Node* timeline = DemoTimeline(world, puck);
    c.mark(timeline, watched);
    c.move(watched);
    // A value outside the range of the readings, so the loop below can tell "not released yet"
    // from a recorded value.
    float atRelease = -1000;
    puck->OnPuckMove.Add([&] { atRelease = c.reading(watched); });
    ASSERT_TRUE(engine::InvokeMethod(puck->GetNode(), "Puck", c.wait)) << c.name;
    for (int i = 0; i < 200 && atRelease == -1000; ++i) Frames();
    EXPECT_NEAR(atRelease, c.expectedAtRelease, 1e-3f) << c.name;
    EXPECT_FALSE(puck->IsSetJoystickDegrees()) << c.name;
    // The puck, the object and the timeline go together, so the next row can't find an old marker
    // or binding.
    for (engine::Node* n : {puck->GetNode(), watched, timeline}) world.Destroy(n);
    Frames();
  }
}

TEST_F(PuckTest, AHintWaitReleasesAtOnceWhenItsObjectIsGoneAndDoesNothingWithoutItsMarker) {
  Puck* puck = MakePuck();
  puck->SetJoystickDegrees(30);
  engine::Node* timeline = DemoTimeline(world, puck);
  int moved = 0;
  puck->OnPuckMove.Add([&] { ++moved; });
  // Without a marker there is nothing to wait for, and the call must not be taken for a wait that
  // is already fulfilled: the puck stays where it is.
  puck->WaitAngle();  // no angle marker on this timeline
  puck->WaitPin();
  Frames(5);
  EXPECT_EQ(moved, 0);

  engine::Node* watched = world.CreateNode("Watched");
  auto* marker = timeline->AddComponent<PositionInfo>();
  marker->Object = watched;
  // Far away, and the object stands still, so the distance neither gets small nor grows and the
  // wait would last. Destroying the object ends it on the next frame; the demo would otherwise be
  // stuck.
  marker->Position = {10, 10};
  puck->WaitPosition();
  Frames(5);
  EXPECT_EQ(moved, 0);
  world.Destroy(watched);
  Frames();
  EXPECT_EQ(moved, 1);
}

TEST_F(PuckTest, UpAngleIsTheDirectionOfMotionFromTheXAxis) {
  Puck* puck = MakePuck();
  engine::RigidBody2D* body = Body(puck);
  struct Case {
    Vec2 velocity;
    float expected;
  };
  // The angle has no sign, running from 0 to 180: moving straight up and straight down both give
  // 90. The last row shows that a nearly resting puck still gives a usable 0.
  const Case cases[] = {{{3, 0}, 0}, {{0, -2}, 90}, {{0, 2}, 90}, {{-1, 0}, 180}, {{-1, -1}, 135}, {{1e-6f, 0}, 0}};
  for (const Case& c : cases) {
    body->SetVelocity(c.velocity);
    EXPECT_NEAR(puck->UpAngle(), c.expected, 1e-3f) << c.velocity.x << "," << c.velocity.y;
  }
  world.Destroy(body);
  // Without a body there is no direction. The value of -180 lies outside the normal range, so a
  // caller can tell the two apart.
  EXPECT_EQ(puck->UpAngle(), -180);
}

}  // namespace puck_test
