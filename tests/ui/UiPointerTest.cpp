/*
 * Drives buttons and joysticks with injected pointer events and checks which component reacts and
 * what it reports. The fixture owns a world, an input object and one canvas; tests give points in
 * canvas units, which are mapped to screen pixels and sent through the input object into the
 * world. Button clicks are observed through counters on separate target nodes, joystick events
 * through connected callbacks. The last test swaps in a canvas built from JSON, so the fixture's
 * canvas pointer has to be redirected before more points are mapped.
 */
#include <gtest/gtest.h>

#include "engine/TestComponents.h"
#include "engine/core/Call.h"
#include "engine/core/LoadContext.h"
#include "engine/core/World.h"
#include "engine/input/SdlInput.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTypes.h"

using namespace engine;
using testing_components::Probe;

namespace {

// A letterboxed 720 x 1440 screen: the canvas is drawn at 2/3 scale with 80 px bars above and below.
class UiPointerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_components::RegisterTestTypes();
    input.SetViewport(viewport);
    canvasNode = world.CreateNode("Canvas");
    canvas = canvasNode->AddComponent<Canvas>();
  }

  // Both anchors sit at the parent's bottom-left corner, so center is measured from there, in the
  // parent's units. For a child of a 400 x 200 box, {200, 100} is therefore the middle of that
  // box.
  Node* AddBox(const std::string& name, Vec2 center, Vec2 size, Node* parent = nullptr) {
    Node* n = world.CreateNode(name, parent ? parent : canvasNode);
    auto* rt = n->AddComponent<RectTransform>();
    rt->AnchorMin = rt->AnchorMax = {0, 0};
    rt->AnchoredPosition = center;
    rt->SizeDelta = size;
    return n;
  }
  // A button whose click bumps the probe on its own target node.
  Button* AddButton(const std::string& name, Vec2 center, Vec2 size, Probe** probe, Node* parent = nullptr) {
    Node* n = AddBox(name, center, size, parent);
    n->AddComponent<Image>();
    auto* b = n->AddComponent<Button>();
    // The target is a root node of its own, outside the canvas, so its counter can change through
    // the button's call but not through a pointer hit on the target.
    Node* target = world.CreateNode(name + " Target");
    *probe = target->AddComponent<Probe>();
    Call call;
    call.Target = target;
    call.Method = "Bump";
    b->OnClick.push_back(call);
    return b;
  }
  // Maps through the current canvas member, so a test that shows another canvas must reassign it
  // first.
  Vec2 Screen(Vec2 canvasPoint) const { return canvas->ToScreen(canvasPoint, viewport); }
  // The event is handled inside the call: the tests check counters and press state straight
  // afterwards, without running a frame. The id tells pointers apart, and a press and its release
  // must share it.
  void Pointer(PointerPhase phase, Vec2 canvasPoint, int64_t id = kMousePointer) {
    input.InjectPointer(world, {phase, id, Screen(canvasPoint)});
  }
  void Tap(Vec2 canvasPoint) {
    Pointer(PointerPhase::Down, canvasPoint);
    Pointer(PointerPhase::Up, canvasPoint);
  }

  const Viewport viewport = FitAspect(720, 1440);
  World world;
  SdlInput input;
  Node* canvasNode = nullptr;
  Canvas* canvas = nullptr;
};

TEST_F(UiPointerTest, TheTopmostButtonTakesTheClickAndRunsItsCall) {
  Probe *under, *over;
  // The lower button spans x 340..740 and the upper one 440..840, so x = 600 hits both and x = 380
  // just the lower.
  AddButton("Under", {540, 960}, {400, 200}, &under);
  Button* top = AddButton("Over", {640, 960}, {400, 200}, &over);
  int signalled = 0;
  top->clicked.Connect([&] { ++signalled; });

  Tap({600, 960});  // both overlap here; the later sibling is on top
  EXPECT_EQ(over->Count, 1);
  EXPECT_EQ(under->Count, 0);
  EXPECT_EQ(signalled, 1);
  Tap({380, 960});  // only the lower one is here
  EXPECT_EQ(under->Count, 1);
  Tap({100, 100});  // nothing
  EXPECT_EQ(under->Count + over->Count, 2);
  // Bars are outside every canvas.
  input.InjectPointer(world, {PointerPhase::Down, kMousePointer, {360, 40}});
  input.InjectPointer(world, {PointerPhase::Up, kMousePointer, {360, 40}});
  EXPECT_EQ(under->Count + over->Count, 2);
}

TEST_F(UiPointerTest, ElementsOnTopBlockOrPassPointersAndLabelsClickTheirButton) {
  Probe *probe;
  Button* button = AddButton("Button", {540, 960}, {400, 200}, &probe);
  // The label over the button: hits on it go up to the button.
  Node* label = AddBox("Label", {200, 100}, {300, 100}, button->GetNode());
  // The label's centre falls on canvas point (540, 960), exactly where the taps land, so the label
  // is hit before the button.
  label->AddComponent<Text>()->RaycastTarget = true;
  Tap({540, 960});
  EXPECT_EQ(probe->Count, 1);

  // A full-screen dimmer over everything swallows pointers, unless it lets them through.
  Node* dim = world.CreateNode("Dim", canvasNode);
  // The dimmer is created after the button under the same parent, which puts it on top.
  auto* dimImage = dim->AddComponent<Image>();
  Tap({540, 960});
  EXPECT_EQ(probe->Count, 1);
  dimImage->RaycastTarget = false;
  Tap({540, 960});
  EXPECT_EQ(probe->Count, 2);

  // A canvas sorted above takes precedence over hierarchy order.
  Node* overlay = world.CreateNode("Overlay");
  overlay->AddComponent<Canvas>()->SortOrder = 1;
  Node* panel = world.CreateNode("Panel", overlay);
  panel->AddComponent<Image>();
  canvas->SortOrder = 0;
  Tap({540, 960});
  EXPECT_EQ(probe->Count, 2);
  // An inactive canvas takes no pointers, so the button below is reachable again.
  overlay->SetActive(false);
  Tap({540, 960});
  EXPECT_EQ(probe->Count, 3);
}

TEST_F(UiPointerTest, AClickNeedsPressAndReleaseOnTheSameInteractableButton) {
  Probe *a, *b;
  Button* buttonA = AddButton("A", {300, 960}, {300, 200}, &a);
  AddButton("B", {780, 960}, {300, 200}, &b);
  auto* image = buttonA->GetNode()->GetComponent<Image>();

  Pointer(PointerPhase::Down, {300, 960});
  EXPECT_TRUE(buttonA->Pressed());
  EXPECT_EQ(image->stateTint, buttonA->PressedColor);
  Pointer(PointerPhase::Move, {780, 960});
  Pointer(PointerPhase::Up, {780, 960});  // released over B
  EXPECT_EQ(a->Count, 0);
  EXPECT_EQ(b->Count, 0);
  // The tint goes back to normal on release even though no click fired.
  EXPECT_EQ(image->stateTint, buttonA->NormalColor);

  // Pressed elsewhere, released on A.
  Pointer(PointerPhase::Down, {540, 300});
  Pointer(PointerPhase::Up, {300, 960});
  EXPECT_EQ(a->Count, 0);

  // Two fingers: each release belongs to its own press.
  Pointer(PointerPhase::Down, {300, 960}, 1);
  Pointer(PointerPhase::Down, {780, 960}, 2);
  // B is released first while A is still held, so a single shared press state would lose one of
  // the two clicks.
  Pointer(PointerPhase::Up, {780, 960}, 2);
  Pointer(PointerPhase::Up, {300, 960}, 1);
  EXPECT_EQ(a->Count, 1);
  EXPECT_EQ(b->Count, 1);

  buttonA->Interactable = false;
  Tap({300, 960});
  EXPECT_EQ(a->Count, 1);
  // The disabled tint is read after a frame, unlike the pressed and normal tints, which are
  // checked right after the pointer event.
  world.Frame(0.02f);
  EXPECT_EQ(image->stateTint, buttonA->DisabledColor);
}

struct StickCase {
  const char* what;
  Vec2 from;      // canvas units from the area's centre
  Vec2 expected;  // the offset reported
};

TEST_F(UiPointerTest, JoystickReportsAClampedNormalisedOffsetWhileDraggedAndOnRelease) {
  // A 300-unit area: radius 150.
  Node* area = AddBox("Stick", {540, 400}, {300, 300});
  auto* stick = area->AddComponent<Joystick>();
  Node* knob = AddBox("Knob", {0, 0}, {100, 100}, area);
  auto* knobRect = knob->GetComponent<RectTransform>();
  // Anchoring the knob to the middle of the area makes its resting position {0, 0} and lets its
  // position be compared directly with offset * 150.
  knobRect->AnchorMin = knobRect->AnchorMax = {0.5f, 0.5f};
  stick->Knob = knob;
  stick->Awake();  // learn the knob's resting place (it was given after the stick woke)

  std::vector<std::pair<char, Vec2>> events;
  stick->pressed.Connect([&](Vec2 v) { events.push_back({'p', v}); });
  stick->dragged.Connect([&](Vec2 v) { events.push_back({'d', v}); });
  stick->released.Connect([&](Vec2 v) { events.push_back({'r', v}); });

  const Vec2 center{540, 400};
  Pointer(PointerPhase::Down, center + Vec2{75, 0});
  ASSERT_EQ(events.size(), 1u);
  EXPECT_NEAR(events[0].second.x, 0.5f, 1e-3f);
  EXPECT_TRUE(stick->Held());

  // Offsets are the distance from the centre divided by 150: {-30, 60} gives {-0.2, 0.4}. {-90,
  // -120} has length 150 and so lies exactly on the rim; {-900, -1200} has length 1500 and is
  // scaled back to the same direction at length 1.
  const StickCase drags[] = {
      {"inside the area", {-30, 60}, {-0.2f, 0.4f}},
      {"on the rim", {-90, -120}, {-0.6f, -0.8f}},
      {"far past the rim, clamped to length 1", {-900, -1200}, {-0.6f, -0.8f}},
      {"outside the area straight up", {0, 700}, {0, 1}},
  };
  for (const auto& c : drags) {
    SCOPED_TRACE(c.what);
    events.clear();
    Pointer(PointerPhase::Move, center + c.from);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].first, 'd');
    EXPECT_NEAR(events[0].second.x, c.expected.x, 1e-3f);
    EXPECT_NEAR(events[0].second.y, c.expected.y, 1e-3f);
    EXPECT_NEAR(stick->Offset().x, c.expected.x, 1e-3f);
    EXPECT_NEAR(stick->Offset().y, c.expected.y, 1e-3f);
    // The small excess over 1 allows for float rounding when a long drag is normalised.
    EXPECT_LE(stick->Offset().Length(), 1.0001f);
    // The knob follows, within the rim.
    EXPECT_NEAR(knobRect->AnchoredPosition.x, c.expected.x * 150, 0.2f);
    EXPECT_NEAR(knobRect->AnchoredPosition.y, c.expected.y * 150, 0.2f);
  }

  events.clear();
  // The release event carries the offset of the release point, {300, -400} / 500 = {0.6, -0.8},
  // while the stick's own offset and the knob are back at zero afterwards.
  Pointer(PointerPhase::Up, center + Vec2{300, -400});
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].first, 'r');
  EXPECT_NEAR(events[0].second.x, 0.6f, 1e-3f);
  EXPECT_NEAR(events[0].second.y, -0.8f, 1e-3f);
  EXPECT_FALSE(stick->Held());
  EXPECT_EQ(stick->Offset(), Vec2{});
  EXPECT_EQ(knobRect->AnchoredPosition, Vec2{});

  // A move with nothing held reports nothing; a cancelled drag releases at the centre.
  events.clear();
  Pointer(PointerPhase::Move, center);
  EXPECT_TRUE(events.empty());
  Pointer(PointerPhase::Down, center + Vec2{0, 150});
  // The press at {0, 150} had pushed the stick to the rim, yet cancelling reports zero, not that
  // last offset.
  input.Events().CancelAll(world, viewport);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[1].first, 'r');
  EXPECT_EQ(events[1].second, Vec2{});
}

TEST_F(UiPointerTest, ContentBindsJoystickAndButtonCallsByName) {
  RegisterUiTypes();
  const auto content = nlohmann::json::parse(R"({
    "name": "Hud",
    "components": [{"type": "Canvas"}],
    "children": [
      {"name": "Target", "components": [{"type": "Probe"}]},
      {"name": "Stick", "components": [
        {"type": "RectTransform", "AnchorMin": [0, 0], "AnchorMax": [0, 0],
         "AnchoredPosition": [540, 400], "SizeDelta": [300, 300]},
        {"type": "Joystick", "Radius": 100, "Knob": "Hud/Stick/Knob",
         "OnPress": [{"Target": "Hud/Target", "Component": "Probe", "Method": "Add", "Argument": 5}],
         "OnRelease": [{"Target": "Hud/Target", "Method": "Add", "Argument": 10}]}],
       "children": [{"name": "Knob", "components": [{"type": "RectTransform"}, {"type": "Image"}]}]},
      {"name": "Pause", "components": [
        {"type": "RectTransform", "AnchorMin": [1, 1], "AnchorMax": [1, 1], "Pivot": [1, 1],
         "SizeDelta": [120, 120]},
        {"type": "Image", "Sprite": "Pause Button"},
        {"type": "Button", "OnClick": [{"Target": "Hud/Target", "Method": "Bump"}]}]}
    ]})");
  LoadContext ctx(nullptr, "Hud.json");
  auto tree = ReadNode(content, "", ctx);
  // The tree is still owned here, so the context gets a plain pointer. Deferred work has to run
  // before the tree moves into the world, as the calls and the knob refer to other nodes by path.
  ctx.AddRoot(tree.get());
  ctx.RunDeferred();
  // The fixture's canvas is switched off so that the loaded one alone receives pointers.
  canvasNode->SetActive(false);
  Node* hud = world.AddRoot(std::move(tree));
  canvas = hud->GetComponent<Canvas>();
  auto* probe = hud->Find("Target")->GetComponent<Probe>();
  auto* stick = hud->Find("Stick")->GetComponent<Joystick>();

  Pointer(PointerPhase::Down, {540, 400});
  EXPECT_EQ(probe->Count, 5);
  // 50 units over the content's radius of 100 gives 0.5; half the area's size, 150, would give
  // 0.33.
  Pointer(PointerPhase::Move, {540, 450});
  EXPECT_NEAR(stick->Offset().y, 0.5f, 1e-3f);  // the radius came from content
  EXPECT_NEAR(hud->Find("Stick/Knob")->GetComponent<RectTransform>()->AnchoredPosition.y, 50, 0.1f);
  Pointer(PointerPhase::Up, {540, 450});
  // The press added 5 and the release adds 10; the release call names no component, yet still
  // reaches the probe.
  EXPECT_EQ(probe->Count, 15);
  // The 120 x 120 button hangs from the corner (1080, 1920) by its top-right pivot, so its centre
  // is (1020, 1860).
  Tap({1020, 1860});  // the pause button in the top-right corner
  EXPECT_EQ(probe->Count, 16);
}

}  // namespace
