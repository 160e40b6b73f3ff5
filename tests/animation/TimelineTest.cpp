/*
 * Runs a PlayableDirector inside a World frame by frame and checks what the timeline did to the
 * nodes it is bound to. The fixture puts a new copy of the demo prefab into the world, a test
 * starts the director and lets Run advance the frames, and the bound AnimPuppets note their calls
 * in a journal. That journal lives outside the fixture, so SetUp clears it, and so does a test
 * that plays the timeline more than once.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "animation/AnimTestComponents.h"
#include "engine/animation/PlayableDirector.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"

using namespace engine;
using anim_test::AnimPuppet;

namespace {

constexpr float kStep = 0.02f;  // one fixed step per frame

// Matches the full journal text, node name included, so "Puck.Backswing()" does not count the
// Goalie's call.
int Count(const std::string& call) {
  int n = 0;
  for (auto& c : AnimPuppet::Journal()) n += c.what == call;
  return n;
}

// "Prefabs/Demo": a director on "Timelines/Demo" bound in content to its children Puck,
// Goalie, Hint (inactive) and Hand.
class TimelineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    anim_test::RegisterAnimTestTypes();
    anim_test::ClearJournals();
    demo = world.Instantiate(*resources.LoadPrefab("Prefabs/Demo"));
    director = demo->GetComponent<PlayableDirector>();
  }
  // Rounds to the nearest whole number of frames, because a float quotient can land just under it:
  // 2.4 s in frames of 0.8 s must give 3, not 2.
  void Run(float seconds, float frame = kStep) {
    const int frames = static_cast<int>(std::lround(seconds / frame));
    for (int i = 0; i < frames; ++i) world.Frame(frame);
  }

  // Declared before the world, which keeps a pointer to it and is therefore destroyed first.
  Resources resources{RR_TEST_FIXTURES "/animation"};
  World world{&resources};
  Node* demo = nullptr;
  PlayableDirector* director = nullptr;
};

TEST_F(TimelineTest, SignalsAndClipEventsCallTheBoundNodesAtTheirTimesInOrder) {
  const std::vector<std::string> calls = {"Puck.SetJoystickDegrees(210.0)", "Puck.Backswing()", "Goalie.Backswing()",
                                          "Puck.PointerUp()", "Hand.Say(tap)", "Puck.WaitPosition()"};
  // Marker times in seconds, matched by index with the calls above.
  const double times[] = {0, 0.5, 0.75, 1.0, 1.25, 1.5};
  // Fixed steps, and coarse frames that cross several markers of different tracks at once.
  for (auto [mode, frame] : {std::pair{DirectorUpdateMode::FixedStep, kStep}, std::pair{DirectorUpdateMode::Frame, 0.8f}}) {
    SCOPED_TRACE(EnumName(mode));
    anim_test::ClearJournals();
    director->UpdateMode = mode;
    director->Play();
    Run(2.4f, frame);
    EXPECT_EQ(AnimPuppet::Calls(), calls);
    // The window checked below is one fixed step wide, which frames of 0.8 s cannot keep.
    if (mode != DirectorUpdateMode::FixedStep) continue;
    // EXPECT_EQ above does not stop the test, so the journal may be longer or shorter than the
    // table; both bounds keep the indexing in range.
    for (size_t i = 0; i < AnimPuppet::Journal().size() && i < std::size(times); ++i) {
      // On the first fixed step that reaches the marker.
      EXPECT_GE(AnimPuppet::Journal()[i].at, times[i] - 1e-4) << calls[i];
      // The marker at 0.75 lies between the steps at 0.74 and 0.76, so its call may come up to one
      // step late.
      EXPECT_LT(AnimPuppet::Journal()[i].at, times[i] + kStep + 1e-4) << calls[i];
    }
  }
}

TEST_F(TimelineTest, ActivationAndAnimationTracksFollowTheTimeline) {
  Node* hint = demo->FindChild("Hint");
  Node* hand = demo->FindChild("Hand");
  director->Play();
  struct Row {
    float until;
    bool hintActive;
    float handX;  // the tap clip moves it from 0 to 1 between 1.0 and 1.5
  } rows[] = {{0.4f, false, 0}, {0.6f, true, 0}, {1.3f, true, 0.6f}, {1.6f, false, 1}};
  float now = 0;
  for (auto& r : rows) {
    // Rows hold absolute times, so only the difference is run: 20, 10, 35 and 15 frames. At 1.3
    // the hand is 0.3 s into its 0.5 s clip, hence 0.6.
    Run(r.until - now);
    now = r.until;
    SCOPED_TRACE("at " + std::to_string(now));
    EXPECT_EQ(hint->ActiveSelf(), r.hintActive);
    EXPECT_NEAR(hand->LocalPosition().x, r.handX, 1e-3);
  }
}

TEST_F(TimelineTest, RebindingATrackByNameChangesTheTarget) {
  EXPECT_EQ(director->OutputTrackNames(), (std::vector<std::string>{"Puck", "Goalie", "Hint", "Hand"}));
  EXPECT_EQ(director->GetBinding("Puck"), demo->FindChild("Puck"));  // the copy's own child
  Node* other = world.CreateNode("Other");
  other->AddComponent<AnimPuppet>();
  director->Play();
  // Past the markers at 0 and 0.5, so two calls reach the old target and the Puck track's later
  // ones go to the new one.
  Run(0.6f);
  director->SetBinding("Puck", other);
  EXPECT_EQ(director->GetBinding("Puck"), other);
  Run(1.5f);
  EXPECT_EQ(AnimPuppet::Calls(), (std::vector<std::string>{"Puck.SetJoystickDegrees(210.0)", "Puck.Backswing()",
                                                           "Goalie.Backswing()", "Other.PointerUp()",
                                                           "Hand.Say(tap)", "Other.WaitPosition()"}));
}

TEST_F(TimelineTest, PauseAndTimeScaleZeroHoldItAndStopEndsIt) {
  int finished = 0;
  director->onFinished = [&](PlayableDirector&) { ++finished; };
  director->Play();
  Run(0.6f);
  ASSERT_EQ(AnimPuppet::Journal().size(), 2u);

  director->Pause();
  const double held = director->Time();
  EXPECT_FALSE(director->IsPlaying());
  EXPECT_TRUE(director->IsPaused());
  Run(1);
  EXPECT_EQ(director->Time(), held);
  director->Resume();
  world.SetTimeScale(0);
  Run(1);
  EXPECT_EQ(director->Time(), held);
  world.SetTimeScale(1);
  // From the held 0.6 to 0.8, just over the Goalie's marker at 0.75.
  Run(0.2f);
  EXPECT_EQ(AnimPuppet::Calls().back(), "Goalie.Backswing()");

  director->Stop();
  EXPECT_FALSE(director->IsPlaying());
  EXPECT_EQ(director->Time(), 0);
  // Longer than the whole timeline, so a director still running would add calls.
  Run(3);
  EXPECT_EQ(AnimPuppet::Journal().size(), 3u);
  EXPECT_EQ(finished, 0);  // stopping is not finishing
}

TEST_F(TimelineTest, AnOperationThatPausesTheDirectorHoldsTheRestOfTheStep) {
  // A frame from 0.8 to 1.6 s crosses PointerUp (1.0), the hand's tap (1.25) and WaitPosition (1.5).
  director->UpdateMode = DirectorUpdateMode::Frame;
  demo->FindChild("Puck")->GetComponent<AnimPuppet>()->onCall = [&](const std::string& what) {
    // The callback gets the call without the node name that the journal puts in front.
    if (what == "PointerUp()") director->Pause();
  };
  director->Play();
  Run(1.6f, 0.8f);
  EXPECT_EQ(AnimPuppet::Calls().back(), "Puck.PointerUp()");
  // Time stays at the marker that paused it, not at the frame's end of 1.6. The next frame
  // therefore runs from 1.0 to 1.8 and still meets 1.25 and 1.5.
  EXPECT_NEAR(director->Time(), 1.0, 1e-5);
  director->Resume();
  Run(0.8f, 0.8f);
  EXPECT_EQ(AnimPuppet::Calls(), (std::vector<std::string>{"Puck.SetJoystickDegrees(210.0)", "Puck.Backswing()",
                                                           "Goalie.Backswing()", "Puck.PointerUp()",
                                                           "Hand.Say(tap)", "Puck.WaitPosition()"}));
}

TEST_F(TimelineTest, WrapModesDecideWhatHappensAtTheEnd) {
  struct Case {
    DirectorWrapMode mode;
    bool playing;
    double time;
    int finished, joystick, backswing;
  } cases[] = {
      {DirectorWrapMode::None, false, 0, 1, 1, 1},
      {DirectorWrapMode::Hold, true, 2, 1, 1, 1},
      {DirectorWrapMode::Loop, true, 0.1, 0, 3, 2},  // passes start at 0, 2 and 4
  };
  for (auto& c : cases) {
    SCOPED_TRACE(EnumName(c.mode));
    anim_test::ClearJournals();
    int finished = 0;
    director->onFinished = [&](PlayableDirector&) { ++finished; };
    director->WrapMode = c.mode;
    // Play has to start over from 0: the Hold case leaves the director playing at 2.
    director->Play();
    // The timeline is 2 s long, so a loop is 0.1 s into its third pass: three markers at 0
    // crossed, but only two at 0.5.
    Run(4.1f);
    EXPECT_EQ(director->IsPlaying(), c.playing);
    EXPECT_NEAR(director->Time(), c.time, 1e-3);
    EXPECT_EQ(finished, c.finished);
    EXPECT_EQ(Count("Puck.SetJoystickDegrees(210.0)"), c.joystick);
    EXPECT_EQ(Count("Puck.Backswing()"), c.backswing);
  }
}

}  // namespace
