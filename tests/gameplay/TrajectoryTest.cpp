// The aim preview and the trail: the path drawn is the path taken, the look-ahead leaves the
// rink as it found it, and the trail redraws the preview's samples one step at a time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "GameTypes.h"
#include "config/AppSettings.h"
#include "core/GameSupport.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimationTypes.h"
#include "engine/core/Call.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Contact.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody2D.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "flow/GameManager.h"
#include "gameplay/obstacles/Teleport.h"
#include "gameplay/puck/ObjectTrail.h"
#include "gameplay/puck/Puck.h"
#include "gameplay/puck/PuckTypes.h"
#include "gameplay/puck/TrajectoryRenderer.h"
#include "level/DottedLine.h"

using engine::Vec2;
using engine::Vec3;
using namespace rr;

namespace trajectory_test {

// Notes who ran into its node.
class Bumps : public engine::Component {
  // Entering contacts are kept by node name and in order, one entry for each contact, so the same
  // visitor can appear several times.
  RR_OBJECT(Bumps, engine::Component)

 public:
  void OnCollisionEnter(const engine::ContactInfo& c) override { by.push_back(c.otherNode->Name()); }
  // The whole name has to match, so hits by "Puck Ghost" are not counted as hits by "Puck".
  int Count(const std::string& name) const { return static_cast<int>(std::count(by.begin(), by.end(), name)); }
  std::vector<std::string> by;
};

// Writes down the bodies' states when its fixed update runs: one made before the puck sees the
// rink before the preview, one made after it sees the rink the preview left.
class Probe : public engine::Component {
  RR_OBJECT(Probe, engine::Component)

 public:
  void FixedUpdate() override {
    // Just the latest fixed update is kept, so a test compares the two probes within one and the
    // same step.
    states.clear();
    for (auto& body : bodies) states.push_back(body->GetState());
  }
  // States are stored in the order of this list. Two probes can be compared index by index only if
  // they were given the same bodies in the same order.
  std::vector<engine::Ref<engine::RigidBody2D>> bodies;
  std::vector<engine::BodyState> states;
};

// The rink comes from a test fixture while the puck and the trail are the shipped prefabs, so the
// preview is checked with the game's own puck against a layout the tests control. Tests steer the
// puck through its pointer events or call its TrajectoryRenderer directly, then read the line, the
// ghost and the bodies.
class TrajectoryTest : public ::testing::Test {
 protected:
  // Types, settings and physics layers are all in place before the rink is instantiated, and
  // GameSupport is filled in before a test makes its puck.
  TrajectoryTest() {
    RegisterGameTypes();
    RegisterPuckTypes();
    engine::RegisterPhysicsTypes();
    engine::RegisterRenderTypes();
    engine::RegisterAnimationTypes();
    // AppSettings is reached through a static accessor and so outlives a single test. It is reset
    // here and again in the destructor, because one test writes its own trajectory and trail
    // lengths into it.
    AppSettings::ResetForTests();
    world.AddSystem(&physics);
    engine::PhysicsSettings layers;
    layers.Layers = {"Default", "Puck"};
    physics.SetSettings(layers);
    rink = world.Instantiate(*fixtures.LoadPrefab("Prefabs/Rink"));
    objects = rink->Find("Objects");
    // The trail a shot leaves is made under this node, which is where the teleport test looks for
    // it.
    trails = rink->Find("Trails");
    auto* support = world.CreateNode("Support")->AddComponent<GameSupport>();
    support->Objects = {objects, rink->Find("Joysticks"), trails};
  }
  ~TrajectoryTest() override { AppSettings::ResetForTests(); }

  Puck* MakePuck(Vec2 at) {
    engine::Node* node = world.Instantiate(*assets.LoadPrefab("Prefabs/Puck"), objects);
    node->SetPosition({at.x, at.y});
    return node->GetComponent<Puck>();
  }
  engine::RigidBody2D* BodyOf(const char* path) { return rink->Find(path)->GetComponent<engine::RigidBody2D>(); }
  // One frame of 0.02 seconds is one physics step here. The tests that match sample numbers with
  // frame numbers depend on that ratio.
  void Frames(int n = 1) {
    for (int i = 0; i < n; ++i) world.Frame(0.02f);
  }
  // The comparison is exact on purpose, with no tolerance: a body put back after a look-ahead must
  // have the very state it had before, or small errors would add up over a long drag.
  static void ExpectSame(const engine::BodyState& a, const engine::BodyState& b, const std::string& what) {
    EXPECT_EQ(a.position, b.position) << what;
    EXPECT_EQ(a.angleRadians, b.angleRadians) << what;
    EXPECT_EQ(a.velocity, b.velocity) << what;
    EXPECT_EQ(a.angularVelocityRadians, b.angularVelocityRadians) << what;
    EXPECT_EQ(a.nodePosition, b.nodePosition) << what;
  }

  // Two roots are used: prefabs made for these tests, such as the rink, and the assets the game
  // ships with.
  engine::Resources fixtures{RR_TEST_FIXTURES "/puck"};
  engine::Resources assets{RR_ASSET_DIR};
  engine::PhysicsWorld physics;  // outlives the world's nodes
  engine::World world{&fixtures};
  engine::Node* rink = nullptr;
  engine::Node* objects = nullptr;
  engine::Node* trails = nullptr;
};

TEST_F(TrajectoryTest, ThePathDrawnForADragIsThePathThePuckTakesAfterTheRelease) {
  engine::RigidBody2D* pin = BodyOf("Objects/Pin");
  engine::RigidBody2D* drifter = BodyOf("Objects/Drifter");
  drifter->SetVelocity({0.1f, 0});  // moving on its own, away from the shot
  auto* pinBumps = pin->GetNode()->AddComponent<Bumps>();
  auto* boardBumps = rink->Find("Objects/Boards")->AddComponent<Bumps>();
  auto* before = world.CreateNode("Before")->AddComponent<Probe>();
  Puck* puck = MakePuck({0, -3});
  auto* after = world.CreateNode("After")->AddComponent<Probe>();
  // Both probes get the same list in the same order, so index b means the same body in each. Index
  // 0 is the pin, which the check on the resting velocity relies on.
  for (Probe* p : {before, after}) p->bodies = {pin, drifter, puck->GetComponent<engine::RigidBody2D>()};
  Frames(10);

  // The first vector has length 1, so the pull is 0.9 long, or (-0.72, -0.54). The shot leaves the
  // opposite way, up and to the right.
  const Vec2 drag = Vec2{-0.8f, -0.6f} * 0.9f;  // pulled back: off the right board, then into the pin
  std::vector<Vec2> drawn;
  // The same drag is previewed four times. The first path becomes the reference, and every later
  // one must equal it exactly, which would fail if a run left the pin, the drifter or the ghost
  // changed.
  for (int run = 0; run < 4; ++run) {
    puck->OnPointerDragEvent(drag);
    Frames();
    ASSERT_EQ(before->states.size(), 3u);
    for (size_t b = 0; b < 3; ++b)
      ExpectSame(before->states[b], after->states[b], "body " + std::to_string(b) + ", run " + std::to_string(run));
    EXPECT_EQ(after->states[0].velocity, Vec2{});  // the pin the ghost pushed is at rest again
    if (run == 0) drawn = puck->Line()->Points;
    else EXPECT_EQ(puck->Line()->Points, drawn) << "run " << run;  // nothing of a run leaks into the next
  }
  // Sixty samples are the starting position and 59 steps after it, which is why the comparison
  // with the real shot begins at index 1.
  ASSERT_EQ(drawn.size(), 60u);
  // At least one hit per run proves that the ghost really collided with the pin and the boards, so
  // finding the bodies unchanged afterwards means something.
  EXPECT_GE(pinBumps->Count("Puck Ghost"), 4);
  EXPECT_GE(boardBumps->Count("Puck Ghost"), 4);

  puck->OnPointerUpEvent(drag);
  // The release need not launch the puck in the same frame. Waiting for this flag lines up the
  // counters, so that one more frame corresponds to drawn[1]. The limit of 50 keeps the loop from
  // running forever if the shot never starts.
  for (int i = 0; i < 50 && !puck->IsStartCheckStop(); ++i) Frames();
  engine::RigidBody2D* body = puck->GetComponent<engine::RigidBody2D>();
  for (size_t i = 1; i < drawn.size(); ++i) {
    Frames();
    // The real body is allowed a small tolerance, unlike the repeated previews, which have to be
    // identical.
    EXPECT_NEAR(body->Position().x, drawn[i].x, 1e-3f) << "step " << i;
    EXPECT_NEAR(body->Position().y, drawn[i].y, 1e-3f) << "step " << i;
  }
  // These counts take in the real puck alone, so they show that the shot itself touched both
  // obstacles and the match was not just a straight line.
  EXPECT_GE(pinBumps->Count("Puck"), 1);
  EXPECT_GE(boardBumps->Count("Puck"), 1);
}

// A teleport carries the ghost as it carries the puck; the path and the trail break where it jumps
// instead of drawing a line across the rink from one mouth to the other.
TEST_F(TrajectoryTest, ATeleportJumpIsABreakInThePathAndTheTrailNotASegment) {
  // Each mouth is a 0.6 by 0.6 trigger, so bodies overlap it without being pushed away, and it
  // sits among the rink's objects like other obstacles.
  auto mouth = [&](const char* name, Vec2 at) {
    engine::Node* n = objects->CreateChild(name);
    n->SetPosition({at.x, at.y});
    auto* box = n->AddComponent<engine::BoxCollider2D>();
    box->SetSize({0.6f, 0.6f});
    box->SetTrigger(true);
    return n->AddComponent<Teleport>();
  };
  // Straight up into In; out of Out (both unturned) heading down, on the right of the pin.
  Teleport* in = mouth("In", {0, -1.5f});
  Teleport* out = mouth("Out", {2.5f, 2});
  in->OtherTeleport = out;
  out->OtherTeleport = in;
  Puck* puck = MakePuck({0, -3});
  Frames(10);
  // Pulling straight down shoots straight up, into the mouth above the puck.
  puck->OnPointerDragEvent({0, -1});
  Frames(2);
  const engine::LineRenderer* line = puck->Line();
  ASSERT_EQ(line->Breaks.size(), 1u);
  // A break holds the index of the first point after the jump: the point before it lies near In
  // and the point at it near Out.
  const size_t jump = line->Breaks[0];
  EXPECT_LT((line->Points[jump - 1] - Vec2{0, -1.5f}).Length(), 0.6f);
  EXPECT_LT((line->Points[jump] - Vec2{2.5f, 2}).Length(), 0.6f);
  // The dots lie on the two pieces only, none between the mouths.
  const auto* dotted = puck->GetComponent<DottedLine>();
  ASSERT_NE(dotted, nullptr);
  int dots = 0;
  for (const engine::Node* dot : puck->GetNode()->Children())
    if (dot->Name() == "Dot" && dot->GetComponent<engine::SpriteRenderer>()->Enabled()) {
      // Dot nodes whose renderer is off are skipped, so this counts what is seen, and the result
      // must agree with the number DottedLine reports.
      ++dots;
      const Vec3 p = dot->Position();
      // The path runs vertically on both sides of the jump, at x = 0 and then at x = 2.5. A dot on
      // a line joining the mouths, say at x = 1.2, would fail.
      EXPECT_TRUE(std::abs(p.x) < 0.05f || std::abs(p.x - 2.5f) < 0.05f) << p.x << ", " << p.y;
    }
  EXPECT_EQ(dots, dotted->VisibleDots());
  EXPECT_GT(dots, 4);

  // The trail the shot leaves breaks at the same sample.
  puck->OnPointerUpEvent({0, -1});
  // The trail gains one point per physics step, so it needs enough frames to get past the sample
  // where the jump happens.
  Frames(60);
  const std::vector<ObjectTrail*> made = trails->GetComponentsInChildren<ObjectTrail>();
  ASSERT_EQ(made.size(), 1u);
  // The index is the same because the trail replays the preview's samples and does not record the
  // puck anew.
  EXPECT_EQ(made[0]->GetComponent<engine::LineRenderer>()->Breaks, std::vector<size_t>{jump});
}

TEST_F(TrajectoryTest, PointCountsFollowTheSettingsThePuckAndTheChallenge) {
  struct Case {
    const char* name;
    // An own length of 0 means the puck has none, and the length from the settings is used. The
    // trail length is taken from the settings in every row.
    int32_t own, settingsLength, trailLength;
    bool demo;
    Challenge challenge;
    size_t expectedLine, expectedTrail;
  };
  // The challenge turns 50 into 35 whether the 50 is the puck's own or comes from the settings. In
  // a demo both the puck's 25 and the challenge are passed over, and the 60 from the settings
  // stands. In the last row the simulation has to go on to 45 samples although just 20 of them are
  // drawn.
  const Case cases[] = {
      {"the settings", 0, 60, 40, false, Challenge::None, 60, 40},
      {"the puck's own length", 25, 60, 40, false, Challenge::None, 25, 40},
      {"shortened by the challenge", 50, 60, 40, false, Challenge::ShortPuckDirection, 35, 40},
      {"the settings, shortened", 0, 50, 40, false, Challenge::ShortPuckDirection, 35, 40},
      {"a demo ignores the puck and the challenge", 25, 60, 40, true, Challenge::ShortPuckDirection, 60, 40},
      {"a trail longer than the path", 0, 20, 45, false, Challenge::None, 20, 45},
  };
  AppSettings* settings = AppSettings::GetSettings();
  ASSERT_NE(settings, nullptr);
  engine::Node* controller = world.CreateNode("Controller");
  // The node is switched off before GameManager is added, as the test needs it just to hold IsDemo
  // and Challenge.
  controller->SetActive(false);
  auto* gm = controller->AddComponent<GameManager>();
  Puck* puck = MakePuck({0, -3});
  TrajectoryRenderer* preview = puck->Trajectory();
  engine::LineRenderer* line = puck->Line();
  const Vec3 start = puck->GetNode()->Position();
  for (const Case& c : cases) {
    preview->PuckTrajectoryLength = c.own;
    settings->PuckTrajectoryLength = c.settingsLength;
    settings->PuckTrailLength = c.trailLength;
    gm->IsDemo = c.demo;
    gm->Challenge = c.challenge;
    // Switched off for each case, so the check that follows shows that Render itself turns the
    // line on.
    line->SetEnabled(false);
    preview->Render(line, start, {0, 300, 0});
    EXPECT_TRUE(line->Enabled()) << c.name;
    ASSERT_EQ(line->Points.size(), c.expectedLine) << c.name;
    ASSERT_EQ(preview->arTrailPoints.size(), c.expectedTrail) << c.name;
    EXPECT_EQ(line->Points[0], start.XY()) << c.name;
    EXPECT_EQ(preview->arTrailPoints[0], start) << c.name;
    // Line and trail are cut from one run, so they agree as far as the shorter one reaches. With
    // 60 and 40, indices 1 to 39 are compared.
    const size_t shared = std::min(c.expectedLine, c.expectedTrail);
    for (size_t i = 1; i < shared; ++i) EXPECT_EQ(line->Points[i], preview->arTrailPoints[i].XY()) << c.name << " " << i;
    EXPECT_GT(preview->arTrailPoints.back().y, start.y + 0.5f) << c.name << ": the samples follow the push";
  }
}

TEST_F(TrajectoryTest, TheGhostIsMadeOnceRestsBetweenRunsAndGoesWithThePuck) {
  Puck* puck = MakePuck({0.5f, -2});
  TrajectoryRenderer* preview = puck->Trajectory();
  const Vec3 start = puck->GetNode()->Position();
  preview->Render(puck->Line(), start, {200, 200, 0});
  // The reference is of the kind that turns empty when its node is destroyed, which the last check
  // uses. A raw pointer would dangle there.
  engine::Ref<engine::Node> ghost = preview->RenderedObject();
  ASSERT_TRUE(ghost);
  // rfind with position 0 looks at the start of the string alone, so this is a test for the prefix
  // "Puck".
  EXPECT_EQ(ghost->Name().rfind("Puck", 0), 0u);
  // Having no Puck component is what tells the ghost from the real puck, for obstacles and tests
  // alike.
  EXPECT_EQ(ghost->GetComponent<Puck>(), nullptr);
  EXPECT_EQ(ghost->Parent(), objects);
  // Between runs the ghost is inactive, back at the start of the last run and without speed, so it
  // cannot disturb play.
  EXPECT_FALSE(ghost->ActiveSelf());
  EXPECT_EQ(ghost->Position(), start);
  EXPECT_EQ(ghost->GetComponent<engine::RigidBody2D>()->Velocity(), Vec2{});
  EXPECT_EQ(puck->GetNode()->Position(), start);  // the ghost starts inside the puck and leaves it be

  // A second run from another place must reuse the same node and move its resting place to the new
  // start.
  preview->Render(puck->Line(), {0, 0, 0}, {0, 200, 0});
  EXPECT_EQ(preview->RenderedObject(), ghost.Get());
  EXPECT_EQ(ghost->Position(), Vec3(0, 0, 0));

  // The ghost is a child of Objects and not of the puck, so it does not vanish through the
  // hierarchy: the puck's side has to remove it.
  world.Destroy(puck->GetNode());
  EXPECT_FALSE(ghost);
}

TEST_F(TrajectoryTest, WithoutAGhostTemplateNothingIsDrawn) {
  Puck* puck = MakePuck({0, 0});
  TrajectoryRenderer* preview = puck->Trajectory();
  // With no template to copy, Render has to leave the line as it was, switched off and empty, and
  // make no ghost.
  preview->RenderedObjectTemplate.Reset();
  preview->Render(puck->Line(), {0, 0, 0}, {0, 200, 0});
  EXPECT_FALSE(puck->Line()->Enabled());
  EXPECT_TRUE(puck->Line()->Points.empty());
  EXPECT_EQ(preview->RenderedObject(), nullptr);
}

TEST_F(TrajectoryTest, ATrailDrawsOneMorePointEachPhysicsStepThenStops) {
  engine::Node* node = world.Instantiate(*assets.LoadPrefab("Prefabs/Trail"), trails);
  auto* trail = node->GetComponent<ObjectTrail>();
  auto* line = node->GetComponent<engine::LineRenderer>();
  Frames();
  EXPECT_EQ(trail->PointIndex(), -1);  // nothing to draw: idle until told

  std::vector<Vec3> points;
  for (int i = 0; i < 40; ++i) points.push_back({0.1f * static_cast<float>(i), std::sin(0.2f * static_cast<float>(i))});
  // After Track, frame n brings the index to n and the line to n points, the newest being points[n
  // - 1]. The frame after the fortieth finds nothing left and sets the index back to -1, while the
  // finished line stays.
  trail->Track(points);
  for (int step = 1; step <= 40; ++step) {
    Frames();
    ASSERT_EQ(trail->PointIndex(), step);
    ASSERT_EQ(line->Points.size(), static_cast<size_t>(step));
    EXPECT_EQ(line->Points.back(), points[static_cast<size_t>(step - 1)].XY());
  }
  Frames();
  EXPECT_EQ(trail->PointIndex(), -1);
  // An idle trail must neither add points nor clear the ones it has drawn.
  Frames(3);
  EXPECT_EQ(line->Points.size(), 40u);
}

TEST_F(TrajectoryTest, HidingFadesTrailsOutOrSwitchesTheLineOffWithoutTheAnimation) {
  engine::Node* shipped = world.Instantiate(*assets.LoadPrefab("Prefabs/Trail"), trails);
  engine::Node* fading = world.Instantiate(*fixtures.LoadPrefab("Prefabs/FadingTrail"), trails);
  // This trail hangs under Objects, outside the node that HideTrails works through, so it must
  // still be visible afterwards.
  engine::Node* elsewhere = world.Instantiate(*assets.LoadPrefab("Prefabs/Trail"), objects);
  Frames();
  auto* animator = fading->GetComponent<engine::Animator>();
  ASSERT_TRUE(animator->GetCurrentStateInfo().IsName("Shown"));

  ObjectTrail::HideTrails();
  // No frame runs between the call and this check, so hiding has to switch the animator's state at
  // once.
  EXPECT_TRUE(animator->GetCurrentStateInfo().IsName("Disappearance"));
  EXPECT_TRUE(fading->GetComponent<engine::LineRenderer>()->Enabled());  // the animation fades it
  EXPECT_TRUE(shipped->GetComponent<engine::Animator>()->GetCurrentStateInfo().IsName("Disappearance"));
  EXPECT_TRUE(elsewhere->GetComponent<engine::LineRenderer>()->Enabled());
  Frames(30);
  EXPECT_FALSE(shipped->GetComponent<engine::LineRenderer>()->Enabled()) << "the shipped trail has faded out";

  // Without its animation a trail is switched off at once.
  world.Destroy(elsewhere->GetComponent<engine::Animator>());
  // Both names are plain strings, so the compiler would not notice a rename, but this check does.
  EXPECT_TRUE(engine::InvokeMethod(elsewhere, "ObjectTrail", "Hide"));  // the stage rules call it by name
  EXPECT_FALSE(elsewhere->GetComponent<engine::LineRenderer>()->Enabled());
}

}  // namespace trajectory_test
