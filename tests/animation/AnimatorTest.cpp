#include <gtest/gtest.h>

#include <cmath>

#include "animation/AnimTestComponents.h"
#include "engine/animation/Animator.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"

using namespace engine;
using anim_test::AnimPuppet;
using anim_test::Recorder;

namespace {

constexpr float kFrame = 0.05f;

class AnimatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    anim_test::RegisterAnimTestTypes();
    anim_test::ClearJournals();
  }
  // The figure template: an Animator on "Animations/Figure" above an "Arm" with a puppet.
  Node* Figure(const std::string& name = "Figure") {
    Node* n = world.Instantiate(*resources.LoadPrefab("Prefabs/Figure"));
    n->SetName(name);
    return n;
  }
  // A rig built in code: the same shape, any controller.
  Node* Rig(const char* controller, const char* child = "Arm") {
    Node* root = world.CreateNode("Rig");
    root->CreateChild(child)->AddComponent<AnimPuppet>();
    root->AddComponent<Animator>()->Controller = resources.Load<AnimatorController>(controller);
    return root;
  }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) world.Frame(kFrame);
  }
  static std::string State(Node* n) { return n->GetComponent<Animator>()->GetCurrentStateInfo().name; }

  Resources resources{RR_TEST_FIXTURES "/animation"};
  World world{&resources};
};

TEST_F(AnimatorTest, AClipMovesAChildAlongItsKeysInterpolatingOnlyFloatValues) {
  Node* rig = Rig("Animations/Slider");
  Node* arm = rig->FindChild("Arm");
  auto* puppet = arm->GetComponent<AnimPuppet>();
  struct Expect {
    int frames;  // since the previous row
    Vec2 position;
    float rotation, glow;
    int frame;  // an int field steps
    const char* caption;
    bool lit;
  } rows[] = {
      {5, {1, 2}, 0, 0.25f, 0, "up", false},    // t 0.25
      {10, {1, 2}, 90, 0.75f, 3, "down", true},  // t 0.75: rotation holds its key (constant)
      {10, {1, 2}, 0, 0.25f, 0, "up", false},   // t 1.25, the second loop
  };
  int total = 0;
  for (auto& r : rows) {
    Step(r.frames);
    total += r.frames;
    SCOPED_TRACE("after frame " + std::to_string(total));
    EXPECT_NEAR(arm->LocalPosition().x, r.position.x, 1e-4);
    EXPECT_NEAR(arm->LocalPosition().y, r.position.y, 1e-4);
    EXPECT_NEAR(arm->LocalRotation(), r.rotation, 1e-4);
    EXPECT_NEAR(puppet->Glow, r.glow, 1e-4);
    EXPECT_NEAR(puppet->Tint.r, r.glow, 1e-4);  // "#000000" to "#FFFFFF" over the same second
    EXPECT_FLOAT_EQ(puppet->Tint.a, 1);
    EXPECT_EQ(puppet->Frame, r.frame);
    EXPECT_EQ(puppet->Caption, r.caption);
    EXPECT_EQ(puppet->Lit, r.lit);
  }
}

TEST_F(AnimatorTest, EventsFireOncePerCrossingAlsoAcrossLoopsWhateverTheStep) {
  // 2.6 s of a one-second looping clip with events at 0.25, 0 and 1 (its end, not its start).
  const std::vector<std::string> expected = {"Arm.Say(loop)", "Arm.Hit()", "Arm.Say(end)", "Arm.Say(loop)",
                                             "Arm.Hit()",     "Arm.Say(end)", "Arm.Say(loop)", "Arm.Hit()"};
  for (float step : {0.05f, 0.65f, 2.6f}) {
    SCOPED_TRACE("step " + std::to_string(step));
    anim_test::ClearJournals();
    Resources res(RR_TEST_FIXTURES "/animation");
    World w(&res);
    Node* root = w.CreateNode("Rig");
    root->CreateChild("Arm")->AddComponent<AnimPuppet>();
    root->AddComponent<Animator>()->Controller = res.Load<AnimatorController>("Animations/Slider");
    const int frames = static_cast<int>(std::lround(2.6f / step));
    for (int i = 0; i < frames; ++i) w.Frame(step);
    EXPECT_EQ(AnimPuppet::Calls(), expected);
  }
}

TEST_F(AnimatorTest, AnEventThatDestroysTheFigureEndsItsEvaluation) {
  Node* rig = Rig("Animations/Slider");
  rig->FindChild("Arm")->GetComponent<AnimPuppet>()->onCall = [&](const std::string& what) {
    if (what == "Hit()") world.Destroy(rig);
  };
  world.Frame(2.6f);  // one step over several loops' events
  world.Frame(0.05f);
  EXPECT_EQ(AnimPuppet::Calls(), (std::vector<std::string>{"Arm.Say(loop)", "Arm.Hit()"}));
}

TEST_F(AnimatorTest, TransitionsFollowBoolsTriggersAndExitTime) {
  Node* fig = Figure();
  auto* anim = fig->GetComponent<Animator>();
  Node* arm = fig->FindChild("Arm");
  Step();
  EXPECT_EQ(State(fig), "Idle");  // the layer's default, though not its first state

  anim->SetBool("Happy", true);
  Step();
  EXPECT_EQ(State(fig), "Victory");
  EXPECT_NEAR(arm->LocalPosition().y, 2, 1e-4);  // the new state's pose shows at once
  anim->SetBool("Happy", false);
  Step();
  EXPECT_EQ(State(fig), "Idle");

  anim->SetTrigger("Hit");
  Step();
  EXPECT_EQ(State(fig), "HitByPuck");
  Step(7);  // 0.35 of the 0.4 s clip
  EXPECT_EQ(State(fig), "HitByPuck");
  EXPECT_FALSE(anim->GetCurrentStateInfo().IsFinished());
  Step();
  EXPECT_EQ(State(fig), "Idle");  // exit time 1
}

TEST_F(AnimatorTest, ATriggerWaitsUntilATransitionTakesItAndIsConsumedThen) {
  Node* fig = Figure();
  auto* anim = fig->GetComponent<Animator>();
  Step();
  anim->SetTrigger("Hit");
  Step();
  ASSERT_EQ(State(fig), "HitByPuck");
  EXPECT_FALSE(anim->GetBool("Hit"));
  Step(20);  // back in Idle, where the any-state transition would take a trigger left set
  EXPECT_EQ(State(fig), "Idle");

  // A transition from any state does not restart its own target: the trigger waits for Idle.
  anim->SetTrigger("Hit");
  Step(4);
  anim->SetTrigger("Hit");
  Step();
  EXPECT_EQ(State(fig), "HitByPuck");
  EXPECT_NEAR(anim->GetCurrentStateInfo().normalizedTime, 0.5, 1e-4);  // 0.2 s, not restarted
  EXPECT_TRUE(anim->GetBool("Hit"));
  Step(4);
  EXPECT_EQ(State(fig), "Idle");  // 0.4 s: back, and
  Step();
  EXPECT_EQ(State(fig), "HitByPuck");  // straight into the waiting hit
  EXPECT_FALSE(anim->GetBool("Hit"));
  Step(9);

  // Nothing out of Victory tests "Swing": it stays set until Idle takes it.
  anim->SetBool("Happy", true);
  Step();
  anim->SetTrigger("Swing");
  Step(3);
  EXPECT_EQ(State(fig), "Victory");
  EXPECT_TRUE(anim->GetBool("Swing"));
  anim->SetBool("Happy", false);
  Step(2);
  EXPECT_EQ(State(fig), "Backswing");
  EXPECT_FALSE(anim->GetBool("Swing"));
}

TEST_F(AnimatorTest, ALoopingStateOffersAnExitTimeBelowOneOnlyAsThePlayheadPassesIt) {
  Node* fig = Figure();
  auto* anim = fig->GetComponent<Animator>();
  Step(14);  // Idle at 0.7: this loop's 0.5 has gone by
  anim->SetInt("Variant", 1);
  Step(15);  // 1.45
  EXPECT_EQ(State(fig), "Idle");
  Step();  // 1.5
  EXPECT_EQ(State(fig), "Shuffle");
  anim->SetInt("Variant", 0);
  Step();
  EXPECT_EQ(State(fig), "Idle");
}

TEST_F(AnimatorTest, AFloatDrivenStateFollowsItsParameterNotTheClock) {
  Node* pin = world.CreateNode("Pin");
  Node* head = pin->CreateChild("Head");
  auto* anim = pin->AddComponent<Animator>();
  anim->Controller = resources.Load<AnimatorController>("Animations/Pin");
  Step();
  EXPECT_NEAR(head->LocalPosition().y, 0.5, 1e-4);  // the default height, 0.25
  Step(30);
  EXPECT_NEAR(head->LocalPosition().y, 0.5, 1e-4);
  EXPECT_NEAR(anim->GetCurrentStateInfo().normalizedTime, 0.25, 1e-5);
  for (float height : {1.f, 0.5f, 0.f}) {
    anim->SetFloat("Height", height);
    Step();
    EXPECT_NEAR(head->LocalPosition().y, 2 * height, 1e-4);
    EXPECT_NEAR(anim->GetCurrentStateInfo().normalizedTime, height, 1e-5);
  }
}

TEST_F(AnimatorTest, PlayJumpsToAStateAndTimeAndSkipsTheEventsBetween) {
  Node* fig = Figure();
  auto* anim = fig->GetComponent<Animator>();
  Node* arm = fig->FindChild("Arm");
  Step();
  world.SetTimeScale(0);
  anim->Play("Backswing", 0, 0.5f);
  EXPECT_EQ(Recorder::Journal().back(), "Figure enter Backswing #1");  // at once, not on the next frame
  Step();
  EXPECT_EQ(State(fig), "Backswing");
  EXPECT_NEAR(anim->GetCurrentStateInfo().normalizedTime, 0.5, 1e-5);
  EXPECT_NEAR(arm->LocalRotation(), -45, 1e-3);  // shows though time stands still

  anim->Play("Backswing", 0, -1);  // already playing: keeps its time
  EXPECT_NEAR(anim->GetCurrentStateInfo().normalizedTime, 0.5, 1e-5);
  anim->Play("Shuffle", 0, -1);  // another state: from the start
  EXPECT_EQ(State(fig), "Shuffle");
  EXPECT_NEAR(anim->GetCurrentStateInfo().normalizedTime, 0, 1e-6);
  anim->Play("NoSuchState");
  EXPECT_EQ(State(fig), "Shuffle");

  world.SetTimeScale(1);
  anim->Play("Backswing", 0, 0.9f);  // past the PointerUp event at 0.8
  Step();
  EXPECT_TRUE(AnimPuppet::Calls().empty());
  anim->Play("Backswing", 0, 0);
  Step(9);
  EXPECT_EQ(AnimPuppet::Calls(), std::vector<std::string>{"Arm.PointerUp()"});
}

TEST_F(AnimatorTest, BehavioursSeeEnterAndExitInOrderWithOneInstancePerAnimatorAndState) {
  Node* a = Figure("A");
  Node* b = Figure("B");
  Step();
  a->GetComponent<Animator>()->SetBool("Happy", true);
  Step();
  a->GetComponent<Animator>()->SetBool("Happy", false);
  Step();
  EXPECT_EQ(Recorder::Journal(), (std::vector<std::string>{"A enter Idle #1", "B enter Idle #1", "A exit Idle #1",
                                                            "A enter Victory #1", "A exit Victory #1",
                                                            "A enter Idle #2"}));
  auto& who = Recorder::Instances();
  EXPECT_EQ(who[0], who[5]);  // A's Idle came back to the same instance, which counted
  EXPECT_NE(who[0], who[1]);  // B has its own
  EXPECT_NE(who[2], who[3]);  // and so has each state
  (void)b;

  a->GetComponent<Animator>()->SetController(resources.Load<AnimatorController>("Animations/Slider"));
  EXPECT_EQ(Recorder::Journal().back(), "A exit Idle #2");  // leaving a controller leaves its state
}

TEST_F(AnimatorTest, ACrossFadeBlendsTheStatesAndTheOldOneExitsWhenItEnds) {
  Node* fig = Figure();
  auto* anim = fig->GetComponent<Animator>();
  Node* arm = fig->FindChild("Arm");
  Step();
  anim->SetTrigger("Swing");
  Step();
  Step(10);  // Backswing reaches its end: the 0.2 s fade to Idle starts
  EXPECT_TRUE(anim->IsInTransition());
  Step(2);   // half-way: -90 held by the swing, 0 in Idle
  EXPECT_NEAR(arm->LocalRotation(), -45, 1e-3);
  EXPECT_EQ(anim->GetNextStateInfo().name, "Idle");
  EXPECT_EQ(State(fig), "Backswing");
  Step(2);
  EXPECT_FALSE(anim->IsInTransition());
  EXPECT_EQ(State(fig), "Idle");
  EXPECT_NEAR(arm->LocalRotation(), 0, 1e-4);
  EXPECT_EQ(Recorder::Journal(), (std::vector<std::string>{"Figure enter Idle #1", "Figure exit Idle #1",
                                                            "Figure enter Backswing #1", "Figure enter Idle #2",
                                                            "Figure exit Backswing #1"}));
}

TEST_F(AnimatorTest, TimeScaleZeroFreezesTheAnimator) {
  Node* rig = Rig("Animations/Slider");
  Node* fig = Figure();
  Node* arm = rig->FindChild("Arm");
  Step(3);
  const Vec3 held = arm->LocalPosition();
  const float time = rig->GetComponent<Animator>()->GetCurrentStateInfo().normalizedTime;
  const size_t calls = AnimPuppet::Journal().size();

  world.SetTimeScale(0);
  fig->GetComponent<Animator>()->SetTrigger("Hit");
  Step(20);  // a second of real time, crossing nothing
  EXPECT_EQ(arm->LocalPosition(), held);
  EXPECT_EQ(rig->GetComponent<Animator>()->GetCurrentStateInfo().normalizedTime, time);
  EXPECT_EQ(AnimPuppet::Journal().size(), calls);
  EXPECT_EQ(State(fig), "Idle");

  world.SetTimeScale(1);
  Step(3);  // 0.3: past the event at 0.25
  EXPECT_EQ(AnimPuppet::Journal().size(), calls + 1);
  EXPECT_EQ(State(fig), "HitByPuck");
}

}  // namespace
