// The small pieces of the stage's screen: the shared blink rhythm, the tries row's puck icons,
// a control kept over a point of the rink, and the knock of a puck on the boards.
#include <gtest/gtest.h>

#include "audio/Sounds.h"
#include "engine/core/Call.h"
#include "engine/core/World.h"
#include "engine/physics/Contact.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "gameplay/puck/Puck.h"
#include "level/Blink.h"
#include "level/DottedLine.h"
#include "gameplay/obstacles/SoundOnBang.h"
#include "gameplay/stage/PuckIcon.h"
#include "ui/WorldAnchor.h"

using namespace rr;

namespace {

// Checks small on-screen components by building a bare world in code, setting public fields and
// comparing the resulting component state with numbers worked out by hand. Time-driven behaviour
// is advanced with World::Frame in 0.02 s steps, so a changed field is read back only after a
// frame has run. Contacts, placement and named operations are instead called directly and checked
// at once. Later steps of a test start from the state left by earlier ones, so the order of the
// steps matters.
TEST(Blink, PhasesFollowTheRealTimeClockWithBoundariesGoingToTheEvenPhase) {
  struct Case {
    double seconds;
    bool visible;
  };
  // The expected values match rounding seconds / phase to the nearest integer, with ties going to
  // the even one, and showing on even results. 0.25 / 0.5 = 0.5 goes to 0 and 0.75 / 0.5 = 1.5
  // goes to 2, both visible, while 0.3 / 0.5 = 0.6 goes to 1, hidden.
  const Case cases[] = {{0, true},     {0.2, true},  {0.25, true}, {0.3, false}, {0.5, false}, {0.74, false},
                        {0.75, true},  {1.0, true},  {1.25, true}, {1.3, false}, {1.75, true}, {10.1, true}};
  for (const Case& c : cases) EXPECT_EQ(Blink::VisibleAt(c.seconds, 0.5f), c.visible) << c.seconds << " s";
  // The same 0.3 s is hidden with a 0.5 s phase, so this result comes from the zero phase alone.
  EXPECT_TRUE(Blink::VisibleAt(0.3, 0)) << "no phase time, no blinking";
}

// The clock only moves forward, so the times a test passes to RunTo must rise. The 1e-9 tolerance
// keeps rounding in the summed steps from adding one frame too many.
struct BlinkScene {
  engine::World world;
  engine::Node* node = world.CreateNode("Icon");
  // Runs frames of one fixed step until the real-time clock reads `seconds`.
  void RunTo(double seconds) {
    while (world.Time().realTime + 1e-9 < seconds) world.Frame(0.02f);
  }
};

TEST(Blink, SpritesBlinkBeforeImagesAndTextAndComeBackWhenSwitchedOff) {
  BlinkScene s;
  auto* own = s.node->AddComponent<engine::SpriteRenderer>();
  auto* child = s.world.CreateNode("Shine", s.node)->AddComponent<engine::SpriteRenderer>();
  auto* label = s.node->AddComponent<engine::Text>();
  auto* blink = s.node->AddComponent<Blink>();
  blink->PhaseTime = 0.5f;
  // 0.4 / 0.5 = 0.8 rounds to 1, a hidden phase; 0.8 s below gives 1.6, which rounds to 2 and
  // shows again.
  s.RunTo(0.4);
  EXPECT_FALSE(own->Enabled());
  EXPECT_FALSE(child->Enabled());
  EXPECT_TRUE(label->Enabled()) << "only the first group that has members blinks";
  s.RunTo(0.8);
  EXPECT_TRUE(own->Enabled());
  s.RunTo(1.4);
  // Must be hidden here (1.4 / 0.5 = 2.8, phase 3), or the switch-off below would have nothing to
  // restore.
  ASSERT_FALSE(own->Enabled());
  blink->SetEnabled(false);
  EXPECT_TRUE(own->Enabled());
  EXPECT_TRUE(child->Enabled());

  // Kept hidden when switched off mid-phase unless asked to show everything again.
  blink->EnableSpriteOnDisable = false;
  blink->SetEnabled(true);
  // 2.4 / 0.5 = 4.8 rounds to 5, so the blinker is again switched off during a hidden phase.
  s.RunTo(2.4);
  ASSERT_FALSE(own->Enabled());
  blink->SetEnabled(false);
  EXPECT_FALSE(own->Enabled());
}

TEST(Blink, WithoutSpritesTheImagesBlinkAndWithoutEitherTheText) {
  BlinkScene s;
  auto* image = s.node->AddComponent<engine::Image>();
  auto* label = s.node->AddComponent<engine::Text>();
  s.node->AddComponent<Blink>()->PhaseTime = 0.5f;
  engine::Node* textOnly = s.world.CreateNode("Label");
  auto* lone = textOnly->AddComponent<engine::Text>();
  // A node with text alone, on the same clock as the first, shows that text does blink once no
  // sprite or image takes precedence.
  textOnly->AddComponent<Blink>()->PhaseTime = 0.5f;
  s.RunTo(0.4);
  EXPECT_FALSE(image->Enabled());
  EXPECT_TRUE(label->Enabled());
  EXPECT_FALSE(lone->Enabled());
}

TEST(PuckIcon, DimsToItsOpacityAndSwitchesItsBlinkThroughTheOperationsTheStageCalls) {
  BlinkScene s;
  auto* image = s.node->AddComponent<engine::Image>();
  image->Color = {0.2f, 0.4f, 0.6f, 1};
  auto* blink = s.node->AddComponent<Blink>();
  blink->PhaseTime = 0.5f;
  // The blinker starts off, so the enabled state checked after the call can only come from the
  // icon's operation.
  blink->SetEnabled(false);
  s.node->AddComponent<PuckIcon>()->Opacity = 0.3f;

  ASSERT_TRUE(engine::InvokeMethod(s.node, "", "Blink", true));
  EXPECT_TRUE(blink->Enabled());
  // Reaches a hidden phase first, so that switching the blink off has to bring the image back.
  s.RunTo(0.4);
  EXPECT_FALSE(image->Enabled());
  ASSERT_TRUE(engine::InvokeMethod(s.node, "", "Blink", false));
  EXPECT_FALSE(blink->Enabled());
  EXPECT_TRUE(image->Enabled()) << "a used try's puck stays in view, dimmed";
  ASSERT_TRUE(engine::InvokeMethod(s.node, "", "SetOpacity"));
  // Only alpha takes the opacity; red, green and blue stay as set above.
  EXPECT_EQ(image->Color, (engine::Color{0.2f, 0.4f, 0.6f, 0.3f}));

  // An icon without a blinker or an image takes both calls quietly.
  engine::Node* bare = s.world.CreateNode("Bare");
  bare->AddComponent<PuckIcon>();
  EXPECT_TRUE(engine::InvokeMethod(bare, "", "Blink", true));
  EXPECT_TRUE(engine::InvokeMethod(bare, "", "SetOpacity"));
}

TEST(WorldAnchor, KeepsTheControlOverItsRinkPointAsTheCameraMoves) {
  engine::World world;
  engine::Node* view = world.CreateNode("Main Camera");
  view->SetLocalPosition({0, 0, -10});
  // The half height of 8 world units covers 960 canvas units, half the canvas height, and 960 / 8
  // = 120.
  view->AddComponent<engine::Camera>()->OrthographicSize = 8;  // 120 canvas units per world unit
  engine::Node* canvas = world.CreateNode("Canvas");
  canvas->AddComponent<engine::Canvas>();
  engine::Node* joysticks = world.CreateNode("Joysticks", canvas);
  engine::Node* stick = world.CreateNode("Joystick", joysticks);
  auto* rect = stick->AddComponent<engine::RectTransform>();
  rect->AnchorMin = rect->AnchorMax = {0.5f, 1};  // whatever content says, the anchor takes over
  rect->SizeDelta = {300, 300};
  auto* anchor = stick->AddComponent<WorldAnchor>();
  // This world position is the rink point to keep: (2, -4) lands at 540 + 240 = 780 across and 960
  // - 480 = 480 up.
  stick->SetPosition({2, -4, 0});
  engine::Vec2 centre = rect->CanvasRect().Center();
  EXPECT_FALSE(canvas->GetComponent<engine::Canvas>()->RootRect().Contains(centre)) << "not in sight before it is placed";

  anchor->Place();
  centre = rect->CanvasRect().Center();
  EXPECT_NEAR(centre.x, 540 + 2 * 120, 0.01);
  EXPECT_NEAR(centre.y, 960 - 4 * 120, 0.01);

  view->SetLocalPosition({1, 0, -10});
  // No call to Place() here: an ordinary frame has to follow the camera. With the camera at x = 1
  // the point is one unit right of centre, at 660.
  world.Frame(0.02f);
  centre = rect->CanvasRect().Center();
  EXPECT_NEAR(centre.x, 540 + 1 * 120, 0.01);

  // Inside a panel the point is kept relative to the panel's corner.
  auto* panel = joysticks->AddComponent<engine::RectTransform>();
  panel->AnchorMin = {0, 0};
  panel->AnchorMax = {1, 1};
  // With anchors stretched to the corners, the negative size makes the panel 200 units smaller
  // than the canvas each way. An offset still measured from the canvas corner would then miss the
  // expected centre.
  panel->SizeDelta = {-200, -200};
  anchor->Place();
  centre = rect->CanvasRect().Center();
  EXPECT_NEAR(centre.x, 540 + 1 * 120, 0.01);
  EXPECT_NEAR(centre.y, 960 - 4 * 120, 0.01);
}

TEST(SoundOnBang, OnlyTheRealPuckFasterThanTheThresholdKnocks) {
  engine::World world;
  auto* sounds = world.CreateNode("Sounds")->AddComponent<Sounds>();
  engine::Node* board = world.CreateNode("Board");
  auto* bang = board->AddComponent<SoundOnBang>();
  bang->StrengthToBang = 1.5f;
  bang->Sound = "Hit 3";
  engine::Node* puckNode = world.CreateNode("Puck");
  auto* puck = puckNode->AddComponent<Puck>();
  // The rim has no Puck of its own, so the knock depends on finding the one on its parent.
  engine::Node* rim = world.CreateNode("Rim", puckNode);
  // Named like the puck but without a Puck component, which is why even speed 30 stays silent.
  engine::Node* ghost = world.CreateNode("Puck Ghost");

  struct Case {
    const char* what;
    engine::Node* other;
    float speed;
    bool trigger;
    bool knocks;
  };
  const Case cases[] = {
      {"exactly at the threshold", puckNode, 1.5f, false, false},
      {"just over it", puckNode, 1.51f, false, true},
      {"a collider below the puck", rim, 3, false, true},
      {"through a trigger", puckNode, 3, true, true},
      {"the path preview's ghost", ghost, 30, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one Sounds, so a knock left from the previous case would spoil the
    // comparison.
    sounds->Played.clear();
    // The contact is given no speed; the strength of the hit is read from the puck itself.
    puck->VelocityMagnitude = c.speed;
    engine::ContactInfo contact;
    contact.otherNode = c.other;
    contact.isTrigger = c.trigger;
    if (c.trigger) bang->OnTriggerEnter(contact);
    else bang->OnCollisionEnter(contact);
    // Comparing the whole list also catches a sound played twice for one contact.
    EXPECT_EQ(sounds->Played, c.knocks ? std::vector<std::string>{"Hit 3"} : std::vector<std::string>{});
  }
}

TEST(DottedLine, BeadsTheLineAtItsSpacingInItsColoursAndOnlyWhileTheLineIsOn) {
  engine::World world;
  engine::Node* node = world.CreateNode("Puck");
  node->SetLocalPosition({1, 2, 0});
  auto* line = node->AddComponent<engine::LineRenderer>();
  line->Width = 0;
  line->StartColor = {1, 1, 1, 1};
  line->EndColor = {1, 1, 1, 0};
  line->Points = {{1, 2}, {3, 2}, {3, 4}};  // 4 units, one turn
  auto* dots = node->AddComponent<DottedLine>();
  dots->Spacing = 1;
  // Dots fall at 0.5, 1.5, 2.5 and 3.5 along the 4 units; the next, at 4.5, is past the end. The
  // turn is at 2, so the third dot is half a unit up the second leg, at (3, 2.5).
  dots->StartGap = 0.5f;
  dots->DotSize = 0.2f;
  world.Frame(0.02f);
  ASSERT_EQ(dots->VisibleDots(), 4);
  std::vector<engine::SpriteRenderer*> shown;
  // Disabled renderers are skipped, since dots not in use may remain as children; the rest are
  // expected in order along the line.
  for (auto* s : node->GetComponentsInChildren<engine::SpriteRenderer>())
    if (s->Enabled()) shown.push_back(s);
  ASSERT_EQ(shown.size(), 4u);
  const engine::Vec2 expected[] = {{1.5f, 2}, {2.5f, 2}, {3, 2.5f}, {3, 3.5f}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(shown[i]->GetNode()->Position().x, expected[i].x, 1e-4);
    EXPECT_NEAR(shown[i]->GetNode()->Position().y, expected[i].y, 1e-4);
    EXPECT_EQ(shown[i]->Size, (engine::Vec2{0.2f, 0.2f}));
  }
  EXPECT_GT(shown[0]->Color.a, shown[3]->Color.a) << "the dots fade along the line as the line does";

  // The cap wins over the length: four dots would fit, two are shown.
  dots->MaxDots = 2;
  world.Frame(0.02f);
  EXPECT_EQ(dots->VisibleDots(), 2);
  line->SetEnabled(false);
  world.Frame(0.02f);
  EXPECT_EQ(dots->VisibleDots(), 0);
  for (auto* s : node->GetComponentsInChildren<engine::SpriteRenderer>()) EXPECT_FALSE(s->Enabled());

  // Points in the node's own space follow the node.
  line->SetEnabled(true);
  line->UseWorldSpace = false;
  // One unit of line holds a single dot at 0.5, and the node's y of 2 lifts it to 2.5 in the
  // world.
  line->Points = {{0, 0}, {0, 1}};
  // Raised again so that the length, not the cap of 2, decides the count.
  dots->MaxDots = 10;
  world.Frame(0.02f);
  ASSERT_EQ(dots->VisibleDots(), 1);
  for (auto* s : node->GetComponentsInChildren<engine::SpriteRenderer>()) {
    if (s->Enabled()) {
      EXPECT_NEAR(s->GetNode()->Position().y, 2.5f, 1e-4);
    }
  }
}

}  // namespace
