#include <gtest/gtest.h>

#include <SDL2/SDL_image.h>

#include <cmath>
#include <functional>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "render/SdlTestSupport.h"

using namespace engine;
using rr_test::Near;

namespace {

constexpr Color kRed{1, 0, 0, 1};
constexpr Color kGreen{0, 1, 0, 1};
constexpr Color kBlue{0, 0, 1, 1};
constexpr Color kBackground{0.2f, 0.2f, 0.2f, 1};  // 51, 51, 51

// A 90 x 160 picture of a 9 x 16 unit view: 10 pixels per world unit, world (0, 0) at pixel
// (45, 80), y up.
class RenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rr_test::PrepareSdl();
    assets.AddBlock("Block", 100, 100);
    assets.AddBlock("Wide", 200, 50);
    renderer = SdlRenderer::CreateOffscreen(90, 160, assets.Root());
    ASSERT_NE(renderer, nullptr);
    cameraNode = world.CreateNode("Camera");
    cameraNode->SetLocalPosition({0, 0, -10});
    camera = cameraNode->AddComponent<Camera>();
    camera->BackgroundColor = kBackground;
  }

  SpriteRenderer* AddSprite(const std::string& name, Vec2 at, Color color, Node* parent = nullptr) {
    Node* n = world.CreateNode(name, parent);
    n->SetLocalPosition({at.x, at.y, 0});
    auto* s = n->AddComponent<SpriteRenderer>();
    s->Sprite = "Block";
    s->Color = color;
    return s;
  }

  PixelImage Shot(int w = 90, int h = 160) { return renderer->Capture(world, w, h); }

  rr_test::TempAssets assets;
  World world;
  std::unique_ptr<SdlRenderer> renderer;
  Node* cameraNode = nullptr;
  Camera* camera = nullptr;
};

struct PlacementCase {
  const char* what;
  Vec2 position;
  Vec2 pivot;
  Vec2 size;         // zero: natural (1 x 1 unit)
  float rotation;
  Vec2 parentScale;  // the sprite sits under a parent at the origin with this scale
  Vec3 camera;
  Vec3 cameraEuler;
  std::pair<int, int> inside;
  std::pair<int, int> outside;
};

TEST_F(RenderTest, SpriteDrawsItsTintWhereTransformPivotSizeAndCameraPutIt) {
  const PlacementCase cases[] = {
      {"centred on its position", {2, 3}, {0.5f, 0.5f}, {}, 0, {1, 1}, {0, 0, -10}, {}, {65, 50}, {72, 50}},
      {"pivot at its bottom-left", {2, 3}, {0, 0}, {}, 0, {1, 1}, {0, 0, -10}, {}, {70, 45}, {62, 52}},
      {"size overrides the picture", {0, 0}, {0.5f, 0.5f}, {4, 1}, 0, {1, 1}, {0, 0, -10}, {}, {28, 80}, {45, 70}},
      {"rotation turns it upright", {0, 0}, {0.5f, 0.5f}, {4, 1}, 90, {1, 1}, {0, 0, -10}, {}, {45, 62}, {28, 80}},
      {"parent scale grows it and its offset", {1, 0}, {0.5f, 0.5f}, {}, 0, {2, 2}, {0, 0, -10}, {}, {72, 88}, {52, 80}},
      {"the camera's position is the centre", {2, 3}, {0.5f, 0.5f}, {}, 0, {1, 1}, {2, 3, -10}, {}, {45, 80}, {65, 50}},
      {"a pitch of the camera slides the rink up", {0, 0}, {0.5f, 0.5f}, {}, 0, {1, 1}, {0, 0, -10}, {5, 0, 0},
       {45, 70}, {45, 83}},
      {"a yaw of the camera slides the rink sideways", {0, 0}, {0.5f, 0.5f}, {}, 0, {1, 1}, {0, 0, -10}, {0, 5, 0},
       {37, 80}, {48, 80}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    World w;
    Node* cam = w.CreateNode("Camera");
    cam->SetLocalPosition(c.camera);
    cam->SetLocalEuler(c.cameraEuler);
    cam->AddComponent<Camera>()->BackgroundColor = kBackground;
    Node* parent = w.CreateNode("Parent");
    parent->SetLocalScale({c.parentScale.x, c.parentScale.y, 1});
    Node* n = w.CreateNode("Sprite", parent);
    n->SetLocalPosition({c.position.x, c.position.y, 0});
    n->SetLocalRotation(c.rotation);
    auto* s = n->AddComponent<SpriteRenderer>();
    s->Sprite = "Block";
    s->Color = kRed;
    s->Pivot = c.pivot;
    s->Size = c.size;
    PixelImage img = renderer->Capture(w, 90, 160);
    ASSERT_FALSE(img.Empty());
    EXPECT_TRUE(Near(img.At(c.inside.first, c.inside.second), 255, 0, 0));
    EXPECT_TRUE(Near(img.At(c.outside.first, c.outside.second), 51, 51, 51));
  }
}

TEST_F(RenderTest, TheCameraFillsAnyShapeWhileCanvasesKeepToTheirPortraitArea) {
  AddSprite("A", {0, 0}, kRed);
  // Past the 9:16 area's edge, where a letterbox would have had its bar.
  AddSprite("Edge", {6, 0}, kGreen);
  Node* ui = world.CreateNode("Canvas");
  ui->AddComponent<Canvas>();
  Node* corner = world.CreateNode("Corner", ui);
  auto* rect = corner->AddComponent<RectTransform>();
  rect->AnchorMin = rect->AnchorMax = {0, 0};
  rect->Pivot = {0, 0};
  rect->SizeDelta = {108, 192};  // the canvas area's bottom-left tenth
  corner->AddComponent<Image>()->Color = kBlue;
  PixelImage wide = Shot(200, 160);  // the 90 x 160 canvas area sits at x 55..145
  ASSERT_EQ(world.ScreenWidth(), 200);
  EXPECT_TRUE(Near(wide.At(20, 40), 51, 51, 51)) << "the scene's background, no black bar";
  EXPECT_TRUE(Near(wide.At(100, 80), 255, 0, 0));
  EXPECT_TRUE(Near(wide.At(160, 80), 0, 255, 0)) << "the view goes on past the portrait area";
  EXPECT_TRUE(Near(wide.At(57, 157), 0, 0, 255)) << "the interface keeps to its 9:16 area";
  EXPECT_FALSE(Near(wide.At(52, 157), 0, 0, 255));
}

struct OrderCase {
  const char* what;
  std::vector<std::string> layers;
  std::string aLayer;
  int aOrder;
  std::string bLayer;
  int bOrder;
  bool aShows;  // A (red) is created first, B (green) second, at the same place
};

TEST_F(RenderTest, SortingLayerThenOrderThenHierarchyDecideWhichOverlappingSpriteShows) {
  const OrderCase cases[] = {
      {"same layer and order: the later one", {}, "Default", 0, "Default", 0, false},
      {"higher order in layer", {}, "Default", 1, "Default", 0, true},
      {"a later layer beats any order", {"Default", "Front"}, "Front", 0, "Default", 100, true},
      {"layers placed before Default draw under it", {"Back", "Default"}, "Default", 0, "Back", 100, true},
      {"Default goes first when the game leaves it out", {"Puck"}, "Puck", 0, "Default", 100, true},
      {"an unknown layer counts as Default", {"Front"}, "Nowhere", 1, "Default", 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    World w;
    w.CreateNode("Camera")->AddComponent<Camera>();
    renderer->SetSortingLayers(c.layers);
    Node* a = w.CreateNode("A");
    auto* sa = a->AddComponent<SpriteRenderer>();
    sa->Sprite = "Block", sa->Color = kRed, sa->SortingLayer = c.aLayer, sa->OrderInLayer = c.aOrder;
    Node* holder = w.CreateNode("Holder");
    auto* sb = w.CreateNode("B", holder)->AddComponent<SpriteRenderer>();
    sb->Sprite = "Block", sb->Color = kGreen, sb->SortingLayer = c.bLayer, sb->OrderInLayer = c.bOrder;
    PixelImage img = renderer->Capture(w, 90, 160);
    if (c.aShows) EXPECT_TRUE(Near(img.At(45, 80), 255, 0, 0));
    else EXPECT_TRUE(Near(img.At(45, 80), 0, 255, 0));
  }
}

// A figure shown over a dialog: sprites of the chosen layer and later ones go over the canvases,
// the rest stay under them.
TEST_F(RenderTest, LayersFromTheChosenOneOnAreDrawnOverTheCanvases) {
  Node* canvasNode = world.CreateNode("Canvas");
  canvasNode->AddComponent<Canvas>();
  Node* panel = world.CreateNode("Panel", canvasNode);
  auto* rt = panel->AddComponent<RectTransform>();
  rt->AnchorMin = {0, 0}, rt->AnchorMax = {1, 1}, rt->SizeDelta = {0, 0};
  panel->AddComponent<Image>()->Sprite = "Block";
  panel->GetComponent<Image>()->Color = kBlue;
  AddSprite("Rink", {-2, 0}, kRed);
  SpriteRenderer* figure = AddSprite("Figure", {2, 0}, kGreen);
  SpriteRenderer* later = AddSprite("Later", {0, 4}, kRed);
  figure->SortingLayer = "UI";
  later->SortingLayer = "Top";
  renderer->SetSortingLayers({"Default", "UI", "Top"});
  struct Case {
    const char* what;
    std::string over;
    bool figureShows;
  } cases[] = {{"no layer chosen", "", false}, {"a layer not set up", "Nowhere", false}, {"UI chosen", "UI", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    renderer->SetLayersOverCanvases(c.over);
    const PixelImage img = Shot();
    EXPECT_TRUE(Near(img.At(25, 80), 0, 0, 255));  // the Default sprite stays under the panel
    if (c.figureShows) {
      EXPECT_TRUE(Near(img.At(65, 80), 0, 255, 0));
      EXPECT_TRUE(Near(img.At(45, 40), 255, 0, 0));  // a later layer goes over too
    } else {
      EXPECT_TRUE(Near(img.At(65, 80), 0, 0, 255));
      EXPECT_TRUE(Near(img.At(45, 40), 0, 0, 255));
    }
  }
}

// A grid of blocks shrunk by its parent's scale: the numbers must shrink with their boxes, or
// they wrap and spill over the blocks below.
TEST_F(RenderTest, ACanvasTextShrinksWithItsParentsScale) {
  Node* canvasNode = world.CreateNode("Canvas");
  canvasNode->AddComponent<Canvas>();
  auto glyphHeight = [&](float parentScale) {
    Node* group = world.CreateNode("Group", canvasNode);
    group->SetLocalScale({parentScale, parentScale, 1});
    group->AddComponent<RectTransform>();
    Node* label = world.CreateNode("Label", group);
    auto* rt = label->AddComponent<RectTransform>();
    rt->SizeDelta = {600, 900};
    auto* text = label->AddComponent<Text>();
    text->Value = "8";
    text->FontSize = 600;
    const PixelImage img = Shot();
    world.Destroy(group);
    int top = -1, bottom = -1;
    for (int y = 0; y < img.height; ++y)
      for (int x = 0; x < img.width; ++x)
        if (img.At(x, y)[0] > 150) {
          if (top < 0) top = y;
          bottom = y;
        }
    return top < 0 ? 0 : bottom - top + 1;
  };
  const int full = glyphHeight(1), half = glyphHeight(0.5f);
  ASSERT_GT(full, 20);
  EXPECT_NEAR(static_cast<double>(half) / full, 0.5, 0.12);
}

// Quadrants: top-left red, top-right green, bottom-left blue, bottom-right white.
void AddQuadrants(rr_test::TempAssets& assets) {
  assets.AddFile("Sprites/Quad.svg",
                 R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100" viewBox="0 0 100 100">)"
                 R"(<rect width="50" height="50" fill="#ff0000"/><rect x="50" width="50" height="50" fill="#00ff00"/>)"
                 R"(<rect y="50" width="50" height="50" fill="#0000ff"/>)"
                 R"(<rect x="50" y="50" width="50" height="50" fill="#ffffff"/></svg>)");
  SDL_Surface* png = SDL_CreateRGBSurfaceWithFormat(0, 100, 100, 32, SDL_PIXELFORMAT_RGBA32);
  const Uint32 colors[4] = {SDL_MapRGBA(png->format, 255, 0, 0, 255), SDL_MapRGBA(png->format, 0, 255, 0, 255),
                            SDL_MapRGBA(png->format, 0, 0, 255, 255), SDL_MapRGBA(png->format, 255, 255, 255, 255)};
  for (int q = 0; q < 4; ++q) {
    SDL_Rect r{(q % 2) * 50, (q / 2) * 50, 50, 50};
    SDL_FillRect(png, &r, colors[q]);
  }
  IMG_SavePNG(png, (assets.Root() / "Sprites" / "QuadPng.png").string().c_str());
  SDL_FreeSurface(png);
}

TEST_F(RenderTest, FlipsRotationAndMirroringTurnThePictureTheSameWayOnEveryDrawingPath) {
  AddQuadrants(assets);
  enum Q { R, G, B, W };
  struct Case {
    const char* what;
    float rotation;
    bool flipX, flipY;
    float parentScaleX;
    Q tl, tr, bl, br;  // what shows in each quarter of the screen rectangle
  } cases[] = {
      {"as drawn", 0, false, false, 1, R, G, B, W},
      {"flipped left-right", 0, true, false, 1, G, R, W, B},
      {"flipped upside down", 0, false, true, 1, B, W, R, G},
      {"turned a quarter anticlockwise", 90, false, false, 1, G, W, R, B},
      {"turned half round", 180, false, false, 1, W, B, G, R},
      {"turned and flipped", 90, true, false, 1, R, B, G, W},
      {"mirrored by its parent", 0, false, false, -1, G, R, W, B},
  };
  const int rgb[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
  // SVGs are upright copies or pre-turned pictures; a turned PNG is a rotated copy.
  for (const char* sprite : {"Quad", "QuadPng"}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(sprite) + ": " + c.what);
      World w;
      w.CreateNode("Camera")->AddComponent<Camera>();
      Node* parent = w.CreateNode("Parent");
      parent->SetLocalScale({c.parentScaleX, 1, 1});
      Node* n = w.CreateNode("Sprite", parent);
      n->SetLocalRotation(c.rotation);
      auto* s = n->AddComponent<SpriteRenderer>();
      s->Sprite = sprite;
      s->Size = {4, 4};  // 40 x 40 px around (45, 80)
      s->FlipX = c.flipX;
      s->FlipY = c.flipY;
      PixelImage img = renderer->Capture(w, 90, 160);
      const std::pair<int, int> at[4] = {{35, 70}, {55, 70}, {35, 90}, {55, 90}};
      const Q want[4] = {c.tl, c.tr, c.bl, c.br};
      for (int q = 0; q < 4; ++q)
        EXPECT_TRUE(Near(img.At(at[q].first, at[q].second), rgb[want[q]][0], rgb[want[q]][1], rgb[want[q]][2]))
            << "quarter " << q;
    }
  }
}

// The software renderer draws mirrored pictures from mirrored copies it keeps: they must be the
// upright pixels exactly mirrored, soft edges and translucent parts included, made once.
TEST_F(RenderTest, AMirroredPictureIsTheUprightOneMirroredPixelForPixelAndIsMadeOnce) {
  assets.AddFile("Sprites/Odd.svg",
                 R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="40" viewBox="0 0 40 40">)"
                 R"(<rect width="40" height="40" fill="#2060a0" fill-opacity="0.4"/>)"
                 R"(<rect x="3" y="5" width="14" height="30" fill="#ff0000"/>)"
                 R"(<circle cx="28" cy="12" r="7.3" fill="#00ff00"/></svg>)");
  SpriteRenderer* s = AddSprite("Odd", {0, 0}, {1, 1, 1, 1});
  s->Sprite = "Odd";
  s->Size = {4, 4};  // 40 x 40 px, from (25, 60)
  const PixelImage upright = Shot();
  for (auto [flipX, flipY] : {std::pair{true, false}, {false, true}, {true, true}}) {
    SCOPED_TRACE(std::to_string(flipX) + std::to_string(flipY));
    s->FlipX = flipX, s->FlipY = flipY;
    const PixelImage mirrored = Shot();
    const size_t made = renderer->Sprites().TextureCount();
    int wrong = 0;
    for (int y = 60; y < 100; ++y)
      for (int x = 25; x < 65; ++x) {
        const auto a = mirrored.At(x, y), b = upright.At(flipX ? 89 - x : x, flipY ? 159 - y : y);
        wrong += a != b;
      }
    EXPECT_EQ(wrong, 0);
    for (int frame = 0; frame < 3; ++frame) Shot();
    EXPECT_EQ(renderer->Sprites().TextureCount(), made);
  }
}

TEST_F(RenderTest, ASpriteTurnedUnderAStretchedParentIsSlanted) {
  AddQuadrants(assets);
  // Turned 45 degrees inside a parent twice as wide: the square becomes a rhombus lying on its
  // side, its red corner to the left, green up, blue down, white to the right.
  for (const char* sprite : {"Quad", "QuadPng"}) {
    SCOPED_TRACE(sprite);
    World w;
    w.CreateNode("Camera")->AddComponent<Camera>();
    Node* parent = w.CreateNode("Parent");
    parent->SetLocalScale({2, 1, 1});
    Node* n = w.CreateNode("Sprite", parent);
    n->SetLocalRotation(45);
    auto* s = n->AddComponent<SpriteRenderer>();
    s->Sprite = sprite;
    s->Size = {4, 4};
    PixelImage img = renderer->Capture(w, 90, 160);
    EXPECT_TRUE(Near(img.At(19, 80), 255, 0, 0));
    EXPECT_TRUE(Near(img.At(45, 67), 0, 255, 0));
    EXPECT_TRUE(Near(img.At(45, 93), 0, 0, 255));
    EXPECT_TRUE(Near(img.At(71, 80), 255, 255, 255));
    EXPECT_TRUE(Near(img.At(45, 48), 20, 26, 36));  // above the top corner: background
  }
}

TEST_F(RenderTest, InactiveDisabledAndTranslucentSprites) {
  SpriteRenderer* hidden = AddSprite("Hidden", {-3, 0}, kRed);
  hidden->GetNode()->SetActive(false);
  SpriteRenderer* off = AddSprite("Off", {3, 0}, kRed);
  off->SetEnabled(false);
  AddSprite("Half", {0, 5}, {0, 0, 1, 0.5f});
  PixelImage img = Shot();
  EXPECT_TRUE(Near(img.At(15, 80), 51, 51, 51));
  EXPECT_TRUE(Near(img.At(75, 80), 51, 51, 51));
  // Half-transparent blue over the grey background.
  EXPECT_TRUE(Near(img.At(45, 30), 26, 26, 153, 6));
}

TEST_F(RenderTest, OpaqueMiddlesAreCopiedWhileTranslucentEdgesStillBlendOverTheBackground) {
  // Half-transparent white round an opaque red middle, filling the whole view. The background is
  // not filled where the middle reaches across the view, but must be everywhere else; the frame
  // was green before, so a missed fill shows.
  struct Case {
    const char* what;
    int middleX, middleWidth;
    std::vector<std::pair<int, int>> frame;
  } cases[] = {
      {"middle across the whole width", 0, 90, {{45, 5}, {45, 155}}},
      {"middle with frame at its sides too", 20, 50, {{45, 5}, {5, 80}, {75, 80}, {15, 100}, {85, 155}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    assets.AddFile("Sprites/Framed.svg",
                   R"(<svg xmlns="http://www.w3.org/2000/svg" width="90" height="160" viewBox="0 0 90 160">)"
                   R"(<rect width="90" height="160" fill="#ffffff" fill-opacity="0.5"/><rect x=")" +
                       std::to_string(c.middleX) + R"(" y="20" width=")" + std::to_string(c.middleWidth) +
                       R"(" height="120" fill="#ff0000"/></svg>)");
    auto r = SdlRenderer::CreateOffscreen(90, 160, assets.Root());
    World w;
    auto* cam = w.CreateNode("Camera")->AddComponent<Camera>();
    auto* s = w.CreateNode("Frame")->AddComponent<SpriteRenderer>();
    s->Sprite = "Framed";
    s->Size = {9, 16};
    cam->BackgroundColor = {0, 1, 0, 1};
    r->Draw(w);
    cam->BackgroundColor = kBackground;
    r->Draw(w);
    PixelImage img = r->ReadPixels();
    EXPECT_TRUE(Near(img.At(45, 80), 255, 0, 0));
    for (auto [x, y] : c.frame) EXPECT_TRUE(Near(img.At(x, y), 153, 153, 153, 6)) << x << "," << y;
    // Tinted, the copy is no longer opaque anywhere: all of it blends.
    s->Color = {1, 1, 1, 0.5f};
    r->Draw(w);
    EXPECT_TRUE(Near(r->ReadPixels().At(45, 80), 153, 26, 26, 6));
  }
}

TEST_F(RenderTest, SvgIsRasterisedAtItsScreenSizeOncePerSizeBucket) {
  AddSprite("A", {0, 0}, kRed);
  Shot();
  Shot();
  EXPECT_EQ(renderer->Sprites().Rasterisations(), 1);
  // 1 unit at 10 px per unit: a 10 px texture, not the 100 px picture scaled down.
  EXPECT_EQ(renderer->Sprites().Get("Block", 10, 10).width, 10);
  // A slightly different size falls in the same bucket; twice the size does not.
  EXPECT_EQ(SizeBucket(201.f), SizeBucket(207.f));
  EXPECT_NE(SizeBucket(201.f), SizeBucket(402.f));
  Shot(180, 320);
  EXPECT_EQ(renderer->Sprites().Rasterisations(), 2);
  EXPECT_EQ(renderer->Sprites().Get("Block", 20, 20).width, 20);
  // A stretched size renders the picture stretched, not letterboxed inside it.
  SpriteTexture wide = renderer->Sprites().Get("Block", 40, 10);
  EXPECT_EQ(wide.width, 40);
  EXPECT_EQ(wide.height, 10);
  EXPECT_TRUE(wide.Opaque());
}

// A close-up shows a little of a picture many times the screen's size: that little is rasterised
// at full detail, and lands where the whole picture would put it, mirrored or not, wherever the
// camera glides, with two copies of the picture showing different parts in one frame.
TEST_F(RenderTest, AFarLargerPictureThanTheScreenIsRasterisedOnlyWhereItShows) {
  // Quarters: red top-left, green top-right, blue bottom-left, white bottom-right.
  assets.AddFile("Sprites/Quarters.svg",
                 "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\" viewBox=\"0 0 100 100\">"
                 "<rect width=\"50\" height=\"50\" fill=\"#ff0000\"/><rect x=\"50\" width=\"50\" height=\"50\" "
                 "fill=\"#00ff00\"/><rect y=\"50\" width=\"50\" height=\"50\" fill=\"#0000ff\"/><rect x=\"50\" "
                 "y=\"50\" width=\"50\" height=\"50\" fill=\"#ffffff\"/></svg>");
  // 200 units a side at 10 px per unit: 2000 x 2000 pixels, the screen 90 x 160 of them.
  SpriteRenderer* big = AddSprite("Big", {0, 0}, {1, 1, 1, 1});
  big->Sprite = "Quarters";
  big->Size = {200, 200};
  struct Case {
    const char* what;
    Vec2 camera;
    bool flipX;
    Vec2 quartersMeet;  // where x = 0 and y = 0 of the world are on screen
  };
  const Case cases[] = {
      {"the middle", {0, 0}, false, {45, 80}},
      {"a glide to the left and up", {3.5f, -2.5f}, false, {10, 55}},
      {"further than the margin", {30, -40}, false, {-255, -320}},
      {"mirrored", {1.5f, 2}, true, {30, 100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    big->FlipX = c.flipX;
    cameraNode->SetLocalPosition({c.camera.x, c.camera.y, -10});
    const PixelImage img = Shot();
    const Vec2 m = c.quartersMeet;
    auto at = [&](float x, float y) { return img.At(static_cast<int>(x), static_cast<int>(y)); };
    const int leftTop[3] = {c.flipX ? 0 : 255, c.flipX ? 255 : 0, 0};
    const int rightBottom[3] = {c.flipX ? 0 : 255, c.flipX ? 0 : 255, 255};
    if (m.x >= 0 && m.x < 90 && m.y >= 0 && m.y < 160) {
      EXPECT_TRUE(Near(at(m.x - 2, m.y - 2), leftTop[0], leftTop[1], leftTop[2]));
      EXPECT_TRUE(Near(at(m.x + 1, m.y + 1), rightBottom[0], rightBottom[1], rightBottom[2]));
    } else {
      // Past the quarters' meeting point: all white (bottom-right) on screen.
      EXPECT_TRUE(Near(at(0, 0), 255, 255, 255));
      EXPECT_TRUE(Near(at(89, 159), 255, 255, 255));
    }
    // Far less than the 16 MB the whole picture would take.
    EXPECT_LT(renderer->Sprites().Bytes(), 1u << 20);
  }
  // A second copy beside the first: both show in one frame, each its own part.
  big->FlipX = false;
  SpriteRenderer* twin = AddSprite("Twin", {0, 0}, {1, 1, 1, 1});
  twin->Sprite = "Quarters";
  twin->Size = {200, 200};
  twin->GetNode()->SetLocalPosition({-200, 0, 0});
  cameraNode->SetLocalPosition({-100, 0, -10});
  const int made = renderer->Sprites().Rasterisations();
  for (int frame = 0; frame < 3; ++frame) {
    const PixelImage img = Shot();
    // The twin's right edge, green over white, meets the first one's left, red over blue.
    EXPECT_TRUE(Near(img.At(43, 70), 0, 255, 0));
    EXPECT_TRUE(Near(img.At(47, 70), 255, 0, 0));
    EXPECT_TRUE(Near(img.At(43, 90), 255, 255, 255));
    EXPECT_TRUE(Near(img.At(47, 90), 0, 0, 255));
  }
  EXPECT_EQ(renderer->Sprites().Rasterisations(), made + 2);
}

// With sharpening deferred, a zoom draws each size it passes through from the nearest size made
// (nothing is rasterised while it moves) and, once it has settled, the frame is the very picture
// a drawing made at once at that size gives: whole, a close-up's part of a huge picture, turned.
TEST_F(RenderTest, AZoomDrawsFromTheNearestSizeMadeAndIsSharpOnceSettled) {
  assets.AddFile("Sprites/Quarters.svg",
                 "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\" viewBox=\"0 0 100 100\">"
                 "<rect width=\"50\" height=\"50\" fill=\"#ff0000\"/><rect x=\"50\" width=\"50\" height=\"50\" "
                 "fill=\"#00ff00\"/><circle cx=\"70\" cy=\"70\" r=\"25\" fill=\"#0000ff\"/></svg>");
  struct Case {
    const char* what;
    Vec2 size;  // units
    float rotation;
  };
  const Case cases[] = {{"whole", {4, 4}, 0}, {"a part of a huge one", {200, 200}, 0}, {"turned", {4, 4}, 30}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    renderer = SdlRenderer::CreateOffscreen(90, 160, assets.Root());
    renderer->Sprites().SetDeferredSharpening(true);
    SpriteRenderer* s = AddSprite("Zoomed", {0.5f, 0.5f}, {1, 1, 1, 1});
    s->Sprite = "Quarters";
    s->Size = c.size;
    s->GetNode()->SetLocalRotation(c.rotation);
    camera->OrthographicSize = 8;
    renderer->Draw(world);
    const int made = renderer->Sprites().Rasterisations();
    for (int frame = 1; frame <= 20; ++frame) {
      camera->OrthographicSize = 8 - 0.2f * static_cast<float>(frame);
      renderer->Draw(world);
    }
    EXPECT_EQ(renderer->Sprites().Rasterisations(), made);
    EXPECT_GT(renderer->Sprites().StandIns(), 0);
    for (int frame = 0; frame <= SpriteCache::kSettleFrames; ++frame) renderer->Draw(world);
    renderer->Sprites().FinishSharpening();
    renderer->Draw(world);
    renderer->Draw(world);  // once more: the sharp picture replaces the stand-in for good
    const PixelImage settled = renderer->ReadPixels();
    const int standIns = renderer->Sprites().StandIns();
    const PixelImage atOnce = Shot();
    EXPECT_EQ(renderer->Sprites().StandIns(), standIns);
    ASSERT_EQ(settled.rgba.size(), atOnce.rgba.size());
    size_t differing = 0;
    for (size_t i = 0; i < settled.rgba.size(); ++i) differing += settled.rgba[i] != atOnce.rgba[i];
    EXPECT_EQ(differing, 0u);
    world.Destroy(s->GetNode());
    world.Frame(0.01f);
  }
}

// The path preview's dots draw one small picture in seven fades every frame: with tints baked,
// every fade must stay made, not be made again each frame.
TEST_F(RenderTest, ASmallPictureKeepsEveryTintItIsDrawnWithFrameAfterFrame) {
  ASSERT_TRUE(renderer->Sprites().BakesTints());
  std::vector<SpriteRenderer*> dots;
  for (int i = 0; i < 7; ++i) dots.push_back(AddSprite("Dot", {-3.f + i, 0}, {1, 1, 1, 0.25f + 0.1f * i}));
  Shot();
  const int made = renderer->Sprites().VariantsMade();
  EXPECT_EQ(made, 7);
  for (int frame = 0; frame < 3; ++frame) Shot();
  EXPECT_EQ(renderer->Sprites().VariantsMade(), made);
}

// Most pictures are only ever drawn as they are: their pixels are not kept beside the texture
// until a tinted copy is asked for, and that copy is still right.
TEST_F(RenderTest, APicturesPixelsAreKeptOnlyOnceATintedCopyIsAsked) {
  ASSERT_TRUE(renderer->Sprites().BakesTints());
  SpriteRenderer* s = AddSprite("A", {0, 0}, {1, 1, 1, 1});
  Shot();
  constexpr size_t kTexture = 10 * 10 * 4;
  EXPECT_EQ(renderer->Sprites().Bytes(), kTexture);
  s->Color = {1, 0.5f, 0.5f, 1};
  const PixelImage img = Shot();
  EXPECT_TRUE(Near(img.At(45, 80), 255, 128, 128));
  EXPECT_EQ(renderer->Sprites().Bytes(), 3 * kTexture);  // the texture, its pixels and the tinted copy
}

// Animated figures turn their parts to a new degree most frames: each new angle is the upright
// picture turned, not the SVG rasterised again.
TEST_F(RenderTest, EachNewAngleIsTurnedFromTheUprightPictureWithoutRasterisingAgain) {
  SpriteRenderer* s = AddSprite("A", {0, 0}, {1, 0.5f, 0.5f, 1});  // tinted, so the tint is baked too
  for (float angle : {10.f, 11.f, 12.f, 47.f, 10.f}) {
    s->GetNode()->SetLocalRotation(angle);
    Shot();
  }
  EXPECT_EQ(renderer->Sprites().Rasterisations(), 1);
  EXPECT_EQ(renderer->Sprites().TurnsMade(), 4);  // 10 degrees came back from the cache
  const PixelImage img = Shot();
  EXPECT_TRUE(Near(img.At(45, 80), 255, 128, 128));
}

SDL_Surface* Picture(int w, int h, const std::function<uint32_t(int, int)>& argb) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch)[x] = argb(x, y);
  return s;
}

uint32_t PixelOf(const SDL_Surface* s, int x, int y) {
  return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch)[x];
}

TEST(TurnSurface, QuarterTurnsMovePixelsExactlyAndOtherAnglesSmoothTheEdgesWithoutDarkening) {
  // Four quadrants of a 6 x 4 picture; turned a quarter clockwise (right points down) it is 4 x 6
  // with the top left quadrant at the top right.
  const uint32_t kTL = 0xFFFF0000, kTR = 0xFF00FF00, kBL = 0xFF0000FF, kBR = 0xFFFFFFFF;
  SDL_Surface* quads = Picture(6, 4, [&](int x, int y) { return y < 2 ? (x < 3 ? kTL : kTR) : (x < 3 ? kBL : kBR); });
  SDL_Surface* quarter = TurnSurface(quads, {0, 1}, {-1, 0});
  ASSERT_NE(quarter, nullptr);
  EXPECT_EQ(quarter->w, 4);
  EXPECT_EQ(quarter->h, 6);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 4; ++x)
      EXPECT_EQ(PixelOf(quarter, x, y), PixelOf(quads, y, 3 - x)) << x << "," << y;
  SDL_FreeSurface(quarter);
  SDL_FreeSurface(quads);

  // A light square turned 30 degrees: its middle keeps the colour, its edges fade out in alpha
  // but not in colour (no dark ring from the transparent pixels around it).
  SDL_Surface* square = Picture(20, 20, [](int, int) { return 0xFFC08040u; });
  const float r = 30 * kDegToRad;
  SDL_Surface* turned = TurnSurface(square, {std::cos(r), std::sin(r)}, {-std::sin(r), std::cos(r)});
  ASSERT_NE(turned, nullptr);
  EXPECT_EQ(turned->w, 28);  // 20 (cos 30 + sin 30), rounded up
  EXPECT_EQ(PixelOf(turned, 14, 14), 0xFFC08040u);
  EXPECT_EQ(PixelOf(turned, 0, 0) >> 24, 0u);
  int partial = 0;
  for (int y = 0; y < turned->h; ++y)
    for (int x = 0; x < turned->w; ++x) {
      const uint32_t p = PixelOf(turned, x, y);
      if ((p >> 24) == 0 || (p >> 24) == 0xFF) continue;
      ++partial;
      EXPECT_EQ(p & 0xFFFFFF, 0xC08040u) << x << "," << y;
    }
  EXPECT_GT(partial, 40);
  SDL_FreeSurface(turned);
  // Folded flat: nothing to draw.
  EXPECT_EQ(TurnSurface(square, {1, 0}, {1, 0}), nullptr);
  SDL_FreeSurface(square);
}

TEST(RenderSvg, NaturalSizeComesFromWidthHeightOrViewBox) {
  EXPECT_EQ(SvgNaturalSize(R"(<svg xmlns="x" width="120" height="30px"></svg>)"), Vec2(120, 30));
  EXPECT_EQ(SvgNaturalSize(R"(<?xml version="1.0"?><svg viewBox="0 0 50 200"></svg>)"), Vec2(50, 200));
  EXPECT_EQ(SvgNaturalSize(R"(<svg width="100" viewBox="0,0,50,25"></svg>)"), Vec2(100, 50));
  EXPECT_EQ(SvgNaturalSize(R"(<svg width="100%" height="100%" viewBox="0 0 8 8"></svg>)"), Vec2(8, 8));
  EXPECT_FALSE(SvgNaturalSize("<svgx width=\"1\" height=\"1\"/>").has_value());
}

TEST_F(RenderTest, LineIsAStripWithMitredCornersAndAColourGradient) {
  Node* n = world.CreateNode("Line");
  auto* line = n->AddComponent<LineRenderer>();
  line->Points = {{-3, 0}, {0, 0}, {0, 3}};
  line->Width = 1;
  line->StartColor = kRed;
  line->EndColor = kBlue;
  PixelImage img = Shot();
  auto px = img.At(20, 80);  // x = -2.5: near the start
  EXPECT_GT(px[0], 200);
  EXPECT_LT(px[2], 60);
  px = img.At(45, 55);  // y = 2.5: near the end
  EXPECT_GT(px[2], 200);
  EXPECT_LT(px[0], 60);
  // The outer corner is filled by the join, not notched.
  EXPECT_FALSE(Near(img.At(48, 83), 51, 51, 51, 4));
  // Off the line: background.
  EXPECT_TRUE(Near(img.At(20, 70), 51, 51, 51));
  EXPECT_TRUE(Near(img.At(60, 60), 51, 51, 51));

  // Local points follow the node.
  line->UseWorldSpace = false;
  n->SetLocalPosition({0, -4, 0});
  img = Shot();
  EXPECT_TRUE(Near(img.At(20, 80), 51, 51, 51));
  EXPECT_GT(img.At(20, 120)[0], 200);

  // A break leaves a gap: nothing joins the pieces either side of it.
  line->UseWorldSpace = true;
  line->Points = {{-3, 0}, {-1, 0}, {1, 0}, {3, 0}};
  line->Breaks = {2};
  img = Shot();
  EXPECT_FALSE(Near(img.At(25, 80), 51, 51, 51));
  EXPECT_TRUE(Near(img.At(45, 80), 51, 51, 51));
  EXPECT_FALSE(Near(img.At(65, 80), 51, 51, 51));
}

TEST(RenderLineStrip, JoinsStayWithinTheMiterLimitAndRepeatedPointsAreDropped) {
  auto strip = BuildLineStrip({{0, 0}, {1, 0}, {1, 0}, {2, 0}}, 0.5f, false);
  ASSERT_EQ(strip.size(), 6u);
  for (Vec2 v : strip) EXPECT_NEAR(std::abs(v.y), 0.25f, 1e-5f);
  // A hairpin would spike far out; the limit keeps the join within 4 half-widths.
  strip = BuildLineStrip({{0, 0}, {10, 0}, {0, 0.1f}}, 1, false);
  for (Vec2 v : strip) EXPECT_LE((v - Vec2{10, 0}).Length(), 10.1f + 2.01f);
  EXPECT_LE((strip[2] - Vec2{10, 0}).Length(), 2.01f);
  EXPECT_TRUE(BuildLineStrip({{1, 1}}, 1, false).empty());
  // A loop closes on its first pair.
  strip = BuildLineStrip({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 0.2f, true);
  ASSERT_EQ(strip.size(), 10u);
  EXPECT_EQ(strip[8], strip[0]);
}

}  // namespace
