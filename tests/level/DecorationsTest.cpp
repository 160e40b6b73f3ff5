// The stage's decorations on the game's own content: the boards that show the teams' logos and
// flags, the sorting and controller setters, the interface outline, and the sweater shading the
// figures get in play.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/animation/Animator.h"
#include "engine/core/Node.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "gameplay/BootedApp.h"
#include "gameplay/stage/Game.h"
#include "level/AnimatorControllerSetter.h"
#include "level/BorderLine.h"
#include "level/CommandLogoAd.h"
#include "level/CountryFlagAd.h"
#include "level/SortingCorrector.h"
#include "teams/CommandManager.h"

using namespace rr;

namespace {

// The whole application is booted without a window, so these tests see the real content, teams and
// stage flow. Nodes they create live in the application's own world and are updated by its normal
// loop.
class DecorationsTest : public ::testing::Test {
 protected:
  DecorationsTest() : booted({}, "rr-decorations-") {}
  engine::World& World() { return booted.app->World(); }
  void Step() { booted.app->RunHeadless(0.05); }
  // A board of this kind whose picture is drawn by its own renderer.
  template <class Ad>
  engine::SpriteRenderer* Board(float probability) {
    engine::Node* node = World().CreateNode("Board");
    auto* renderer = node->AddComponent<engine::SpriteRenderer>();
    auto* ad = node->AddComponent<Ad>();
    ad->BoardRenderer = engine::Ref<engine::SpriteRenderer>(renderer);
    // With a probability of 1 the board always takes the player's team and with 0 the opponent's,
    // so no case depends on chance.
    ad->PlayerLogoProbability = probability;
    return renderer;
  }

  rr_test::BootedApp booted;
};

TEST_F(DecorationsTest, BoardsShowThePlayersOrTheOpponentsLogoOrFlag) {
  CommandManager* teams = CommandManager::Instance();
  ASSERT_NE(teams, nullptr);
  // A fixed seed keeps the boards' random choices the same from run to run.
  CommandLogoAd::Seed(7);
  // The flag field selects which component is built. Team and picture names need not match:
  // USSR_1972 shows Flags/USSR. Grasshoppers, asked for a flag, falls back to its logo.
  const struct {
    Command player, opponent;
    float probability;
    bool flag;
    const char* shows;
  } cases[] = {
      {Command::Russia, Command::Canada, 1, false, "Logos/Russia"},
      {Command::Russia, Command::Canada, 0, false, "Logos/Canada"},
      {Command::Russia, Command::USSR_1972, 0, true, "Flags/USSR"},
      {Command::Finland, Command::Canada, 1, true, "Flags/Finland"},
      {Command::Grasshoppers, Command::Canada, 1, true, "Logos/Grasshoppers"},  // a club has no flag
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shows);
    // The teams are set before the board is made, so the board cannot pick up the pair from the
    // previous case.
    teams->SetDataForGame(c.player, c.opponent, FormType::Light);
    engine::SpriteRenderer* board = c.flag ? Board<CountryFlagAd>(c.probability) : Board<CommandLogoAd>(c.probability);
    for (int i = 0; i < 3; ++i) Step();
    EXPECT_EQ(board->Sprite, c.shows);
    // Every logo and flag the content lists name is drawn.
    EXPECT_TRUE(std::filesystem::exists(booted.app->Resources().Root() / ("Sprites/" + std::string(c.shows) + ".svg")));
  }
}

TEST_F(DecorationsTest, SortingCorrectorImposesItsLayerAndRaisesOrdersOnlyByAPositiveAmount) {
  const struct {
    const char* layer;
    // The amount is added to each renderer's own order: 5 turns 2 and 3 into 7 and 8, which keeps
    // parent and child in sequence. Zero and -4 leave the orders alone, and an empty layer name
    // leaves the layer alone.
    int adding;
    const char* expectLayer;
    int expectParent, expectChild;
  } cases[] = {
      {"UI", 5, "UI", 7, 8},
      {"UI", 0, "UI", 2, 3},
      {"", -4, "Default", 2, 3},
      {"", 1, "Default", 3, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.layer) + " " + std::to_string(c.adding));
    engine::Node* node = World().CreateNode("Decor");
    // The node stays inactive until its renderers and the corrector's fields are filled in. The
    // correction happens on activation, so the results can be checked straight after it without a
    // step.
    node->SetActive(false);
    auto* parent = node->AddComponent<engine::SpriteRenderer>();
    parent->OrderInLayer = 2;
    auto* child = World().CreateNode("Part", node)->AddComponent<engine::SpriteRenderer>();
    child->OrderInLayer = 3;
    auto* corrector = node->AddComponent<SortingCorrector>();
    corrector->Layer = c.layer;
    corrector->AddingSort = c.adding;
    node->SetActive(true);
    EXPECT_EQ(parent->SortingLayer, c.expectLayer);
    EXPECT_EQ(child->SortingLayer, c.expectLayer);
    EXPECT_EQ(parent->OrderInLayer, c.expectParent);
    EXPECT_EQ(child->OrderInLayer, c.expectChild);
  }
}

TEST_F(DecorationsTest, AnimatorControllerSetterInstallsItsControllerOnce) {
  auto* controller = booted.app->Resources().Load<engine::AnimatorController>("Animations/Figures/Skater");
  ASSERT_NE(controller, nullptr);
  engine::Node* node = World().CreateNode("Figure");
  auto* animator = node->AddComponent<engine::Animator>();
  auto* setter = node->AddComponent<AnimatorControllerSetter>();
  setter->ControllerAsset = engine::Ref<engine::AnimatorController>(controller);
  Step();
  EXPECT_EQ(animator->Controller.Get(), controller);
  EXPECT_EQ(setter->ControllerAsset.Get(), nullptr) << "cleared once used";
  // Emptied by hand, because otherwise a repeated installation of the same controller could not be
  // told from no installation at all.
  animator->Controller = {};
  setter->SetController();
  EXPECT_EQ(animator->Controller.Get(), nullptr) << "a second call does nothing";
}

// The outline is drawn on the canvas: four bars along the rectangle's edges, Width units thick.
TEST_F(DecorationsTest, BorderLineOutlinesItsInterfaceRectangle) {
  engine::Node* canvasNode = World().CreateNode("Canvas");
  canvasNode->AddComponent<engine::Canvas>();
  engine::Node* node = World().CreateNode("Entry", canvasNode);
  // Switched off until the rectangle and the width are set, so the outline is built from the final
  // values.
  node->SetActive(false);
  auto* rect = node->AddComponent<engine::RectTransform>();
  rect->AnchoredPosition = {100, -200};
  rect->SizeDelta = {300, 120};
  node->AddComponent<BorderLine>()->Width = 0.1f;
  node->SetActive(true);
  Step();
  const engine::Rect area = rect->CanvasRect();
  std::vector<engine::Rect> bars;
  engine::Node* outline = node->FindChild("Outline");
  ASSERT_NE(outline, nullptr);
  // The bars are collected in child order and later compared by index, so the order in which
  // BorderLine makes them (top, right, bottom, left) is part of what is tested.
  for (engine::Node* segment : outline->Children()) {
    ASSERT_NE(segment->GetComponent<engine::Image>(), nullptr);
    bars.push_back(segment->GetComponent<engine::RectTransform>()->CanvasRect());
  }
  const float half = 5;  // 0.1 units are 10 canvas units
  // Each bar is centred on its edge and runs half a width past both ends, so neighbours overlap
  // and the corners are filled. For an area of 300 by 120, the top bar is 310 by 10 and a side bar
  // 10 by 130. The vertical axis points up, so the top edge is at y + h.
  const std::vector<engine::Rect> edges{
      {area.x - half, area.y + area.h - half, area.w + 2 * half, 2 * half},  // top
      {area.x + area.w - half, area.y - half, 2 * half, area.h + 2 * half},  // right
      {area.x - half, area.y - half, area.w + 2 * half, 2 * half},           // bottom
      {area.x - half, area.y - half, 2 * half, area.h + 2 * half},           // left, closing the loop
  };
  // Checked with an assertion that ends the test, as the loop below indexes both lists by the same
  // counter.
  ASSERT_EQ(bars.size(), edges.size());
  for (size_t i = 0; i < edges.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(bars[i].x, edges[i].x, 1e-3f);
    EXPECT_NEAR(bars[i].y, edges[i].y, 1e-3f);
    EXPECT_NEAR(bars[i].w, edges[i].w, 1e-3f);
    EXPECT_NEAR(bars[i].h, edges[i].h, 1e-3f);
  }
}

// In play the figures' sweater shading is rebuilt in their sweater's colour, and every stage has
// the teams' boards round its rink.
TEST_F(DecorationsTest, AStageDressesItsFiguresShadingAndShowsTheTeamsBoards) {
  // The game state is entered by way of stage selection, with a step in between so that the first
  // change is processed before the second is asked for.
  booted.gm->GoToState(AppState::StageSelection, true, 0);
  Step();
  booted.gm->GoToState(AppState::Game, true, 0);
  // The stage gets a longer run than a single step, so that its figures and boards have been set
  // up before they are counted.
  booted.app->RunHeadless(0.5);
  Game* game = Game::InstanceIfAny();
  ASSERT_NE(game, nullptr);
  int shaded = 0;
  // The search covers the whole tree below the stage. A shadow counts only when it has a sprite
  // built at run time, so one still showing just its stored picture is left out.
  for (engine::SpriteRenderer* s : game->GetNode()->GetComponentsInChildren<engine::SpriteRenderer>())
    if (s->GetNode()->Name() == "Sweater Shadow" && s->RuntimeSprite()) ++shaded;
  EXPECT_GE(shaded, 2) << "the shooter and the goalkeeper";
  int boards = 0;
  // A board counts once it has a renderer and that renderer has been given a picture. The limit is
  // a minimum, so a stage with more boards passes too.
  for (CommandLogoAd* ad : game->GetNode()->GetComponentsInChildren<CommandLogoAd>())
    if (engine::SpriteRenderer* board = ad->BoardRenderer.Get(); board && !board->Sprite.empty()) ++boards;
  EXPECT_GE(boards, 8);
}

}  // namespace
