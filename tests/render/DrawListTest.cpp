// The renderer's own list of what to draw, against a walk of the tree as the reference, and the
// static layer against drawing every picture one by one: same order, same pixels, nothing stale.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Static.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "render/SdlTestSupport.h"

using namespace engine;

namespace {

// Depth first over active nodes, enabled components in order: what a frame used to walk.
void Walk(const Node& node, std::vector<Component*>& out) {
  if (!node.IsAlive() || !node.ActiveSelf()) return;
  for (auto& c : node.ComponentsRaw())
    if (c->IsAlive() && c->Enabled() &&
        (dynamic_cast<SpriteRenderer*>(c.get()) || dynamic_cast<LineRenderer*>(c.get()) ||
         dynamic_cast<Camera*>(c.get())))
      out.push_back(c.get());
  for (auto& child : node.ChildrenRaw()) Walk(*child, out);
}

// Switches a sprite on as it is switched off itself: in a tree being destroyed, that sprite is
// enabled after its own OnDisable had its turn, and never hears one.
class EnablesOnDisable : public Component {
  RR_OBJECT(EnablesOnDisable, Component)
 public:
  SpriteRenderer* target = nullptr;
  void OnDisable() override { target->SetEnabled(true); }
};

class DrawListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rr_test::PrepareSdl();
    assets.AddBlock("Block", 100, 100);
    assets.AddFile("Sprites/Ring.svg",
                   "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'>"
                   "<circle cx='50' cy='50' r='40' fill='none' stroke='#ffffff' stroke-width='12'/></svg>");
    plain = SdlRenderer::CreateOffscreen(90, 160, assets.Root());
    layered = SdlRenderer::CreateOffscreen(90, 160, assets.Root());
    ASSERT_TRUE(plain && layered);
    plain->SetStaticLayer(false);
    Node* cam = world.CreateNode("Camera");
    cam->SetLocalPosition({0, 0, -10});
    camera = cam->AddComponent<Camera>();
    // The rink: a big picture and a ring on it, still; then pieces in play over it.
    rink = world.CreateNode("Rink");
    rink->AddComponent<Static>();
    Sprite(rink, "Ice", {0, 0}, {0.6f, 0.7f, 0.9f, 1}, "Block", {8, 14}, -10);
    Sprite(rink, "Circle", {0, 2}, {1, 0, 0, 1}, "Ring", {4, 4}, -9);
    play = world.CreateNode("Play");
    Node* a = Sprite(play, "A", {-1, 0}, {0, 1, 0, 1}, "Block", {3, 3}, 0);
    Sprite(a, "A1", {1, 0}, {0, 0, 1, 0.5f}, "Block", {3, 3}, 0);
    Sprite(play, "B", {1, -1}, {1, 1, 0, 1}, "Ring", {3, 3}, 0);
    Node* line = world.CreateNode("Line", play);
    auto* l = line->AddComponent<LineRenderer>();
    l->Points = {{-3, -5}, {3, -4}};
    l->Width = 0.5f;
  }

  Node* Sprite(Node* parent, const std::string& name, Vec2 at, Color color, const std::string& picture, Vec2 size,
               int order) {
    Node* n = world.CreateNode(name, parent);
    n->SetLocalPosition({at.x, at.y, 0});
    auto* s = n->AddComponent<SpriteRenderer>();
    s->Sprite = picture;
    s->Color = color;
    s->Size = size;
    s->OrderInLayer = order;
    return n;
  }

  std::vector<Component*> Listed() {
    std::vector<const Drawable*> members;
    if (DrawList* list = DrawList::For(&world)) {
      list->Refresh(world.Roots());
      for (const Drawable& d : list->Members()) members.push_back(&d);
    }
    std::sort(members.begin(), members.end(), [](auto* a, auto* b) { return a->rank < b->rank; });
    std::vector<Component*> out;
    for (auto* d : members) out.push_back(d->component);
    return out;
  }
  std::vector<Component*> Walked() {
    std::vector<Component*> out;
    for (Node* root : world.Roots()) Walk(*root, out);
    return out;
  }

  // A frame of the world, then both renderers draw it; their pixels must agree.
  void FrameAndCompare(const std::string& what) {
    world.Frame(0.02f);
    plain->Draw(world);
    layered->Draw(world);
    const PixelImage a = plain->ReadPixels(), b = layered->ReadPixels();
    ASSERT_EQ(a.rgba.size(), b.rgba.size()) << what;
    size_t differing = 0;
    for (size_t i = 0; i < a.rgba.size(); ++i) differing += a.rgba[i] != b.rgba[i];
    EXPECT_EQ(differing, 0u) << what;
  }

  // A canvas over the rink: a translucent plate, a picture and a label.
  void AddCanvas() {
    Node* canvas = world.CreateNode("Canvas");
    canvas->AddComponent<Canvas>();
    auto element = [&](const char* name, Vec2 at, Vec2 size) {
      Node* n = world.CreateNode(name, canvas);
      auto* rt = n->AddComponent<RectTransform>();
      rt->AnchorMin = rt->AnchorMax = {0.5f, 0.5f};
      rt->AnchoredPosition = at;
      rt->SizeDelta = size;
      return n;
    };
    plate = element("Plate", {0, 700}, {1080, 200})->AddComponent<Image>();
    plate->Color = {0, 0, 0, 0.5f};
    icon = element("Icon", {-300, -500}, {200, 200})->AddComponent<Image>();
    icon->Sprite = "Ring";
    label = element("Label", {0, 0}, {900, 300})->AddComponent<Text>();
    label->Value = "1";
    label->FontSize = 200;
  }

  rr_test::TempAssets assets;
  World world;
  std::unique_ptr<SdlRenderer> plain, layered;
  Image* plate = nullptr;
  Image* icon = nullptr;
  Text* label = nullptr;
  Camera* camera = nullptr;
  Node* rink = nullptr;
  Node* play = nullptr;
};

TEST_F(DrawListTest, TheListFollowsEnableDisableReparentAndDestroyInTreeOrder) {
  struct Step {
    const char* what;
    std::function<void()> change;
  };
  const Step steps[] = {
      {"as built", [] {}},
      {"a sprite disabled", [&] { play->Find("B")->GetComponent<SpriteRenderer>()->SetEnabled(false); }},
      {"enabled again", [&] { play->Find("B")->GetComponent<SpriteRenderer>()->SetEnabled(true); }},
      {"a parent deactivated", [&] { play->Find("A")->SetActive(false); }},
      {"activated again", [&] { play->Find("A")->SetActive(true); }},
      {"a child moved under another parent", [&] { play->Find("A/A1")->SetParent(play->Find("B")); }},
      {"a node moved out and back, now last", [&] {
         Node* a = play->Find("A");
         a->SetParent(rink);
         a->SetParent(play);
       }},
      {"a root moved under a node", [&] { play->SetParent(rink->Find("Ice")); }},
      {"a component ahead of a sprite destroyed",
       [&] {
         Node* b = rink->Find("Ice/Play/B");
         auto* s = b->GetComponent<SpriteRenderer>();
         b->AddComponent<SpriteRenderer>()->Sprite = "Block";
         world.Destroy(s);
       }},
      {"a node destroyed", [&] { world.Destroy(rink->Find("Ice/Play/A")); }},
      {"a sprite switched on while its tree is destroyed",
       [&] {
         Node* tree = world.CreateNode("Doomed", rink);
         auto* late = Sprite(tree, "Late", {0, 0}, {1, 1, 1, 1}, "Block", {1, 1}, 0)->GetComponent<SpriteRenderer>();
         late->SetEnabled(false);
         world.CreateNode("Switch", tree)->AddComponent<EnablesOnDisable>()->target = late;
         world.Frame(0.02f);
         world.Destroy(tree);
       }},
      {"a sprite added at run time", [&] { Sprite(rink->Find("Circle"), "New", {0, 0}, {1, 1, 1, 1}, "Block", {1, 1}, 0); }},
      {"a camera ahead of the first", [&] {
         Node* second = world.CreateNode("Second Camera", rink);
         second->AddComponent<Camera>()->OrthographicSize = 4;
       }},
  };
  for (const Step& step : steps) {
    step.change();
    FrameAndCompare(step.what);
    EXPECT_EQ(Listed(), Walked()) << step.what;
  }
  // A world gone leaves no list behind.
  world.Destroy(rink);
  for (Node* root : world.Roots()) world.Destroy(root);
  world.Frame(0.02f);
  EXPECT_EQ(DrawList::For(&world), nullptr);
}

TEST_F(DrawListTest, TheStaticLayerIsComposedOnceAndAgainOnlyWhenWhatItHoldsChanges) {
  FrameAndCompare("first frame");
  FrameAndCompare("second frame: composed");
  EXPECT_EQ(layered->LayerBuilds(), 1);
  EXPECT_EQ(layered->Stats().layered, 2);
  for (int i = 0; i < 5; ++i) FrameAndCompare("pieces in play move over it");
  play->SetLocalPosition({0.5f, 0.3f, 0});
  FrameAndCompare("pieces in play move over it");
  EXPECT_EQ(layered->LayerBuilds(), 1);

  struct Change {
    const char* what;
    std::function<void(int frame)> change;  // called for each of several frames
    bool everyFrame;                        // keeps changing: drawn one by one, never composed
  };
  auto* circle = rink->Find("Circle")->GetComponent<SpriteRenderer>();
  const Change changes[] = {
      {"a static picture recoloured", [&](int) { circle->Color = {0, 1, 1, 1}; }, false},
      {"a static piece moved", [&](int) { rink->Find("Circle")->SetLocalPosition({1, 1, 0}); }, false},
      {"a static piece mirrored", [&](int) { circle->FlipX = true; rink->SetLocalScale({-1, 1, 1}); }, false},
      {"a static picture switched off", [&](int) { circle->SetEnabled(false); }, false},
      {"the background changed", [&](int) { camera->BackgroundColor = {0.3f, 0, 0, 1}; }, false},
      {"the camera glides", [&](int f) { camera->GetNode()->SetLocalPosition({0.1f * f, 0.2f * f, -10}); }, true},
      {"the camera zooms", [&](int f) { camera->OrthographicSize = 8.f - 0.3f * f; }, true},
      {"the camera shakes", [&](int f) { camera->GetNode()->SetLocalEuler({f % 2 ? 2.f : -2.f, 1, 0}); }, true},
      {"the rink is no longer static", [&](int) { rink->GetComponent<Static>()->SetEnabled(false); }, false},
      {"static again", [&](int) { rink->GetComponent<Static>()->SetEnabled(true); }, false},
  };
  for (const Change& c : changes) {
    const int builds = layered->LayerBuilds();
    for (int f = 1; f <= 4; ++f) {
      c.change(f);
      FrameAndCompare(c.what);
    }
    if (c.everyFrame) EXPECT_EQ(layered->LayerBuilds(), builds) << c.what;
    else EXPECT_LE(layered->LayerBuilds(), builds + 1) << c.what;
  }
  // At rest: copied, not composed again.
  const int builds = layered->LayerBuilds();
  for (int f = 0; f < 4; ++f) FrameAndCompare("at rest");
  EXPECT_EQ(layered->LayerBuilds(), builds);
  EXPECT_GT(layered->Stats().layered, 0);

  // Another output size (a screenshot) draws right and leaves the window's layer alone.
  const PixelImage big = layered->Capture(world, 180, 320), reference = plain->Capture(world, 180, 320);
  EXPECT_EQ(big.rgba, reference.rgba);
  FrameAndCompare("back in the window");
}

TEST(SpriteCacheBudget, OldPicturesGoOnceOverTheBudgetAndThisFramesStay) {
  rr_test::PrepareSdl();
  rr_test::TempAssets assets;
  assets.AddBlock("Block", 100, 100);
  auto renderer = SdlRenderer::CreateOffscreen(64, 64, assets.Root());
  ASSERT_NE(renderer, nullptr);
  SpriteCache& cache = renderer->Sprites();
  cache.SetRoot(assets.Root());
  constexpr size_t kBudget = 256 << 10;  // 64 pictures of 32 x 32
  cache.SetByteBudget(kBudget);
  for (int size = 20; size < 400; size += 10) {
    ASSERT_NE(cache.Get("Block", static_cast<float>(size), static_cast<float>(size)).texture, nullptr);
    cache.EndFrame();
    EXPECT_LE(cache.Bytes(), std::max<size_t>(kBudget, static_cast<size_t>(size) * size * 4 * 2)) << size;
  }
  // Drawn every frame: never dropped, however much else comes and goes.
  const int before = cache.Rasterisations();
  for (int frame = 0; frame < 20; ++frame) {
    cache.Get("Block", 16, 16);
    cache.Get("Block", 200 + frame * 20.f, 200);
    cache.EndFrame();
  }
  const int made = cache.Rasterisations() - before;
  cache.Get("Block", 16, 16);
  EXPECT_EQ(cache.Rasterisations() - before, made);
  EXPECT_LE(made, 21);
}

}  // namespace

TEST_F(DrawListTest, AFrameOverAnUnchangedLayerRedrawsOnlyWhatChangedAndLooksAsIfDrawnWhole) {
  AddCanvas();
  plain->SetPartialRedraw(false);
  for (int i = 0; i < 3; ++i) FrameAndCompare("first frames");
  const long whole = 90L * 160;
  FrameAndCompare("at rest");
  EXPECT_EQ(layered->RedrawnPixels(), 0);
  Node* a = play->Find("A");
  auto* b = play->Find("B")->GetComponent<SpriteRenderer>();
  auto* line = play->Find("Line")->GetComponent<LineRenderer>();
  // Translucent, so a drawing that spilled past the rectangles redrawn would show twice over.
  line->Color = {1, 1, 1, 0.5f};
  struct Change {
    const char* what;
    std::function<void(int frame)> change;
    bool small;  // redraws well under the whole output
  };
  const Change changes[] = {
      {"a piece moves", [&](int f) { a->SetLocalPosition({-1.f + 0.3f * f, 0.1f * f, 0}); }, true},
      {"a piece turns", [&](int f) { a->SetLocalRotation(7.f * f); }, false},
      {"a piece is recoloured", [&](int f) { b->Color = {1, 0.2f * f, 0, 1}; }, true},
      {"a piece goes", [&](int f) { b->SetEnabled(f % 2 == 0); }, true},
      {"a piece comes", [&](int f) { if (f == 1) Sprite(play, "New", {2, 4}, {1, 0, 1, 1}, "Ring", {2, 2}, 1); }, true},
      {"a line bends", [&](int f) { line->Points = {{-3, -5}, {0, -5.f + 0.2f * f}, {3, -4}}; }, true},
      {"a label changes", [&](int f) { label->Value = std::to_string(f); }, true},
      {"a plate fades", [&](int f) { plate->Color = {0, 0, 0, 0.5f - 0.1f * f}; }, true},
      {"an icon moves", [&](int f) { icon->GetNode()->GetComponent<RectTransform>()->AnchoredPosition = {-300.f + 40 * f, -500}; }, true},
      {"the camera glides", [&](int f) { camera->GetNode()->SetLocalPosition({0.1f * f, 0, -10}); }, false},
      {"the rink changes", [&](int f) { rink->Find("Circle")->SetLocalPosition({0.1f * f, 2, 0}); }, false},
  };
  for (const Change& c : changes) {
    for (int f = 1; f <= 4; ++f) {
      c.change(f);
      FrameAndCompare(c.what);
      if (c.small && f > 1) {
        EXPECT_LT(layered->RedrawnPixels(), whole / 2) << c.what << " " << f;
      }
    }
    FrameAndCompare(std::string(c.what) + ", then rest");
  }
  // A screenshot between frames draws elsewhere; the window is drawn right after it.
  layered->Capture(world, 45, 80);
  a->SetLocalPosition({0, 1, 0});
  FrameAndCompare("after a screenshot");
  // A window shown again may have lost its pixels: the next frame is drawn whole.
  SDL_Event shown{};
  shown.type = SDL_WINDOWEVENT;
  shown.window.event = SDL_WINDOWEVENT_EXPOSED;
  SDL_PushEvent(&shown);
  SDL_PumpEvents();
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  FrameAndCompare("shown again");
  EXPECT_EQ(layered->RedrawnPixels(), whole);
}
