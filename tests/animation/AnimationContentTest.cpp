/*
 * Checks that bad animation content is refused with a ContentError that points to its source. The
 * tests cover three moments: loading an asset, the first frame that applies a clip to a field, and
 * invoking a method with an argument. Each puts ADD_FAILURE straight after the call that must
 * throw, so a call that passes quietly is reported too.
 */
#include <gtest/gtest.h>

#include "animation/AnimTestComponents.h"
#include "engine/animation/Animator.h"
#include "engine/animation/TimelineAsset.h"
#include "engine/core/Call.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

// Each row pairs an asset with pieces of text its error message must contain. The pieces are
// searched for one by one, so the wording around them may change freely. The file is compared
// exactly: "Animations/Broken/KeyOrder" must report "Animations/Broken/KeyOrder.json".
TEST(AnimationContentTest, BrokenFilesNameTheFileAndThePlace) {
  anim_test::RegisterAnimTestTypes();
  Resources resources(RR_TEST_FIXTURES "/animation");
  struct Case {
    const char* asset;
    std::vector<std::string> expected;
  } cases[] = {
      // the controller's file and the place, and the clip file it wanted
      {"Animations/Broken/MissingClip",
       {"Animations/Broken/MissingClip.json", "/Layers/0/States/0/Clip", "Animations/Missing.json"}},
      {"Animations/Broken/UnknownParameter", {"/Layers/0/Transitions/0/Conditions/0", "no parameter 'Jump'"}},
      {"Animations/Broken/WrongConditionKind", {"/Layers/0/Transitions/0/Conditions/0", "Bool parameter 'Happy'"}},
      {"Animations/Broken/BadCondition", {"/Layers/0/Transitions/0/Conditions/0", "'>'"}},
      {"Animations/Broken/UnknownState", {"/Layers/0/Transitions/0/To", "'Nowhere'"}},
      {"Animations/Broken/NeverTaken", {"/Layers/0/Transitions/0", "\"Conditions\" or an \"ExitTime\""}},
      {"Animations/Broken/UnknownBehaviour", {"/Layers/0/States/0/Behaviours/0", "'NoSuchBehaviour'"}},
      {"Animations/Broken/IntTimeParameter", {"/Layers/0/States/0/TimeParameter", "no float parameter"}},
      {"Animations/Broken/NodeProperty", {"Animations/Broken/NodeProperty.json", "/Tracks/0/Property", "'positon'"}},
      {"Animations/Broken/KeyOrder", {"/Tracks/0/Keys/1", "time order"}},
      {"Animations/Broken/KeySizes", {"/Tracks/0/Keys/1", "same number of values"}},
      {"Timelines/Broken/ForeignKey", {"Timelines/Broken/ForeignKey.json", "/Tracks/0/Markers"}},
      {"Timelines/Broken/DuplicateTrack", {"/Tracks/1/Name", "a second track named 'Puck'"}},
  };
  for (auto& c : cases) {
    try {
      resources.LoadAsset(c.asset);
      // Not fatal, so the remaining rows still run after an asset that loads.
      ADD_FAILURE() << c.asset << " loaded";
    } catch (const ContentError& e) {
      EXPECT_EQ(e.File(), std::string(c.asset) + ".json");
      for (auto& part : c.expected)
        EXPECT_NE(std::string(e.what()).find(part), std::string::npos) << e.what() << " lacks " << part;
    }
  }
}

TEST(AnimationContentTest, AValueTheAnimatedFieldRejectsStopsTheGameNamingTheClip) {
  anim_test::RegisterAnimTestTypes();
  Resources resources(RR_TEST_FIXTURES "/animation");
  World world(&resources);
  Node* rig = world.CreateNode("Rig");
  rig->CreateChild("Arm")->AddComponent<anim_test::AnimPuppet>();
  // Stands outside the try block: the controller has to load without an error, as the mismatch is
  // expected only when a frame applies the clip to the puppet.
  rig->AddComponent<Animator>()->Controller = resources.Load<AnimatorController>("Animations/BadOffsetController");
  try {
    world.Frame(0.05f);
    ADD_FAILURE() << "a number went into a Vec2 field";
  } catch (const ContentError& e) {
    // The clip's own file is expected here, not that of the controller which led to it.
    EXPECT_EQ(e.File(), "Animations/BadOffset.json");
    EXPECT_EQ(e.Place(), "/Tracks/0/Keys");
  }
}

// A signal, a clip event or a button's call given an argument of the wrong type is refused
// naming the file that holds the call, or else the file of the node it runs on.
TEST(AnimationContentTest, AWrongCallArgumentNamesTheFileThatHoldsTheCall) {
  anim_test::RegisterAnimTestTypes();
  Resources resources(RR_TEST_FIXTURES "/animation");
  World world(&resources);
  Node* puck = world.CreateNode("Puck");
  puck->AddComponent<anim_test::AnimPuppet>();
  // In each row writtenIn is the object said to hold the call, and file is the name the error must
  // then give. The last two rows both pass null and differ only in whether the puck has a content
  // file.
  const struct {
    const char* from;
    const Object* writtenIn;
    const char* file;
  } cases[] = {
      {"a timeline's signal", resources.Load<TimelineAsset>("Timelines/Demo"), "Timelines/Demo.json"},
      {"a clip's event", resources.LoadAsset("Animations/HandTap"), "Animations/HandTap.json"},
      {"a call made by code", nullptr, "(a call made by the program)"},
      {"a call in a scene", nullptr, "Scenes/05-Board.json"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.from);
    // Only the "Scenes/..." row starts with 'S'. It must stay last, because the puck is shared and
    // keeps this file: a later row with a null writtenIn would name the scene instead of "(a call
    // made by the program)".
    if (c.file[0] == 'S') puck->SetContentFile(c.file);  // the button's target was read from it
    try {
      // SetJoystickDegrees takes a float, so "abc" cannot be converted and the call must throw.
      InvokeMethod(puck, "", "SetJoystickDegrees", "abc", c.writtenIn);
      ADD_FAILURE() << "a text went in as a number";
    } catch (const ContentError& e) {
      EXPECT_EQ(e.File(), c.file);
      EXPECT_EQ(e.Place(), "argument of 'SetJoystickDegrees'");
    }
  }
}

}  // namespace
