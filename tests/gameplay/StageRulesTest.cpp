// The stage game's own rules, in a world without a controller: stars per try, how a stage is
// mirrored, where the glass bonus goes, how the figures take the end of a stage.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/FieldCodec.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "gameplay/stage/Game.h"
#include "gameplay/obstacles/Glass.h"
#include "gameplay/figures/Player.h"
#include "gameplay/obstacles/Teleport.h"
#include "level/MovementInfo.h"
#include "level/MovingByTrajectory.h"
#include "level/CommandLogoAd.h"
#include "level/RandomObject.h"
#include "level/RandomRotation.h"
#include "level/Rotation.h"

using namespace rr;

namespace {

// A stage game whose tries only count, with the preparation steps in reach.
class StageProbe : public Game {
  RR_OBJECT(StageProbe, Game)

 public:
  void Goal() override {}
  // Adding the component to a node already runs the preparation and the first try, so the count
  // stands at 1 by the time a test gets the game back.
  void Try() override { ++currentTry; }
  // Sets the count directly, so the star table can reach try 9 without playing eight tries first.
  void SetTriesStarted(int n) { currentTry = n; }
  using Game::CheckGlasses;
  using Game::HozisontalMovement;
  using Game::ShowVictory;
  using Game::VerticalMovement;
};

// Brings an angle into one turn, so a mirrored angle compares equal whether it is stored as -30 or
// 330. fmod keeps the sign of its input: -30 stays -30 and the added turn gives 330, while 390
// gives 30.
float Angle360(float degrees) {
  float d = std::fmod(degrees, 360.f);
  return d < 0 ? d + 360.f : d;
}

class StageRulesTest : public ::testing::Test {
 protected:
  // A stage whose "Objects" node is filled after the stage game has prepared it, so the
  // mirroring steps run only when a test calls them.
  StageProbe* MakeStage() {
    stageNode = world.CreateNode("Stage 1");
    auto* game = stageNode->AddComponent<StageProbe>();
    objects = stageNode->CreateChild("Objects");
    return game;
  }
  // Needs MakeStage first, since objects is null until then. The node becomes a direct child of
  // "Objects", the level at which the mirroring works.
  engine::Node* Piece(const std::string& name, engine::Vec3 position, float rotation = 0, engine::Vec3 scale = {1, 1, 1}) {
    engine::Node* n = objects->CreateChild(name);
    n->SetLocalPosition(position);
    n->SetLocalRotation(rotation);
    n->SetLocalScale(scale);
    return n;
  }

  engine::World world;
  engine::Node* stageNode = nullptr;
  engine::Node* objects = nullptr;
};

// Three stars last up to the limit, then each further try costs one, down to none: with a limit of
// 2, tries 3, 4 and 5 give 2, 1 and 0. Limits of 0 and -3 count as 1, so the first try still earns
// three stars.
TEST_F(StageRulesTest, StarsDependOnTheTriesStartedAndTheThreeStarLimit) {
  struct Case {
    int threeStarTryies, triesStarted, stars;
  };
  const Case cases[] = {{1, 1, 3}, {1, 2, 2}, {1, 3, 1}, {1, 4, 0}, {1, 9, 0}, {2, 1, 3}, {2, 2, 3},
                        {2, 3, 2}, {2, 4, 1}, {2, 5, 0}, {0, 1, 3}, {0, 2, 2}, {0, 4, 0}, {-3, 1, 3}};
  StageProbe* game = MakeStage();
  // One game serves all the rows, so the stars must follow the two values as they are now and not
  // a result kept from an earlier row.
  for (const Case& c : cases) {
    game->ThreeStarTryies = c.threeStarTryies;
    game->SetTriesStarted(c.triesStarted);
    EXPECT_EQ(int(game->StarCount), c.stars) << "three-star limit " << c.threeStarTryies << ", try " << c.triesStarted;
  }
}

TEST_F(StageRulesTest, PreparationPlacesRandomObjectsAndRollsOnlyTheAnglesThatAskForIt) {
  // Built by hand instead of with MakeStage, because the pieces must be in place before the game
  // component is added; the preparation runs during that call.
  engine::Node* stage = world.CreateNode("Stage 2");
  engine::Node* pieces = stage->CreateChild("Objects");
  engine::Node* cone = world.CreateNode("Cone");
  cone->SetActive(false);
  auto withCone = [cone](RandomObject* spot) {
    spot->Objects = {cone};
    return spot;
  };
  // The spot sits two levels below "Objects", so the search for random objects has to go deeper
  // than the direct children.
  auto* spot = withCone(pieces->CreateChild("Spot")->CreateChild("Inner")->AddComponent<RandomObject>());
  engine::Node* hidden = pieces->CreateChild("Hidden Spot");
  auto* hiddenSpot = withCone(hidden->AddComponent<RandomObject>());
  // An inactive piece must still be filled, so the search may not skip inactive nodes.
  hidden->SetActive(false);
  auto* rolled = pieces->CreateChild("Spinner")->AddComponent<RandomRotation>();
  rolled->SectorSize = 30;
  auto* fixed = pieces->CreateChild("Fixed")->AddComponent<RandomRotation>();
  fixed->SectorSize = 30;
  fixed->IsRandomRotation = false;
  // A sibling of "Objects" rather than a descendant, which puts it out of the preparation's reach.
  auto* outside = withCone(stage->CreateChild("Outside")->AddComponent<RandomObject>());

  auto* game = stage->AddComponent<StageProbe>();

  EXPECT_TRUE(spot->Created());
  EXPECT_TRUE(hiddenSpot->Created());
  EXPECT_FALSE(outside->Created());
  // RandomValue 0: one sector (then perhaps mirrored)
  EXPECT_FLOAT_EQ(std::fabs(std::remainder(rolled->GetNode()->Rotation(), 360.f)), 30);
  EXPECT_FLOAT_EQ(std::fabs(fixed->GetNode()->Rotation()), 0);
  EXPECT_EQ(game->CurrentTry(), 1);  // the first try starts at once
}

TEST_F(StageRulesTest, ConsecutiveStagesNeverShareAMirroringAndTheFirstIsAlwaysMirrored) {
  // The status is static and outlives both the stage and this test's world. Starting from the
  // unmirrored value rules that value out for the first stage, which is why the first one always
  // comes out mirrored.
  Game::GameMovementStatus = GameMovementStatus::HorNoVerNo;
  GameMovementStatus previous = Game::GameMovementStatus;
  for (int i = 0; i < 40; ++i) {
    engine::Node* stage = world.CreateNode("Stage " + std::to_string(i + 1));
    auto* game = stage->AddComponent<StageProbe>();
    const GameMovementStatus now = Game::GameMovementStatus;
    EXPECT_NE(now, previous) << "stage " << i + 1;
    // The two flags on the game and the shared static status describe one choice, so they must
    // agree for each stage.
    const GameMovementStatus expected =
        game->IsHorizontalMovement ? (game->IsVerticalMovement ? GameMovementStatus::HorYesVerYes : GameMovementStatus::HorYesVerNo)
                                   : (game->IsVerticalMovement ? GameMovementStatus::HorNoVerYes : GameMovementStatus::HorNoVerNo);
    EXPECT_EQ(now, expected);
    previous = now;
    world.Destroy(stage);
  }
}

// Mirroring top to bottom negates y and the angle: (1, 2) at 30 degrees becomes (1, -2) at -30,
// which is 330. A MovementInfo on the piece can switch off parts of this or add a flip of the
// scale.
TEST_F(StageRulesTest, VerticalMirrorFlipsTheDirectChildrenOfObjects) {
  StageProbe* game = MakeStage();
  engine::Node* plain = Piece("Plain", {1, 2, 0}, 30, {2, 3, 1});
  plain->CreateChild("Part")->SetLocalPosition({0, 1, 0});
  engine::Node* ignored = Piece("Ignored", {1, 2, 0}, 30);
  ignored->AddComponent<MovementInfo>()->IsIgnoreVertical = true;
  engine::Node* flipped = Piece("Flipped", {1, 2, 0}, 0, {2, 3, 1});
  flipped->AddComponent<MovementInfo>()->FlipVertical = true;
  engine::Node* pinned = Piece("Pinned", {1, 2, 0}, 30);
  // Holds back the position only; the angle is still mirrored, from 30 to 330.
  pinned->AddComponent<MovementInfo>()->IsIgnoreVerticalPosition = true;
  engine::Node* mover = Piece("Mover", {0, 0, 0});
  mover->AddComponent<MovingByTrajectory>()->Trajectory = {{1, 2, 3}, {-4, -5, 6}};
  struct TeleportCase {
    float authored, expected;
  };
  // Gates at 90 or 270 swap over, and -90 ends at 90, while a slanted gate at 45 keeps its
  // authored angle. The position is mirrored in all four cases.
  const TeleportCase teleports[] = {{90, 270}, {270, 90}, {45, 45}, {-90, 90}};
  std::vector<engine::Node*> gates;
  for (const TeleportCase& t : teleports) {
    engine::Node* gate = Piece("Gate", {0, 3, 0}, t.authored);
    // The Teleport is on a child of the gate, so the special angle rule has to look below the
    // piece it turns.
    gate->CreateChild("Teleport")->AddComponent<Teleport>();
    gates.push_back(gate);
  }

  // Adding the game has already drawn a mirroring, so the flag is set here to make the result
  // independent of that draw.
  game->IsVerticalMovement = true;
  game->VerticalMovement();

  EXPECT_EQ(plain->Position(), (engine::Vec3{1, -2, 0}));
  EXPECT_FLOAT_EQ(Angle360(plain->Rotation()), 330);
  EXPECT_EQ(plain->LocalScale(), (engine::Vec3{2, 3, 1}));
  EXPECT_EQ(plain->FindChild("Part")->LocalPosition(), (engine::Vec3{0, 1, 0}));  // moves with its parent only
  EXPECT_EQ(ignored->Position(), (engine::Vec3{1, 2, 0}));
  EXPECT_FLOAT_EQ(ignored->Rotation(), 30);
  // FlipVertical negates the y scale, 3 to -3, and z comes out as 0. The plain piece above has no
  // such flag and keeps its scale whole.
  EXPECT_EQ(flipped->LocalScale(), (engine::Vec3{2, -3, 0}));
  EXPECT_EQ(flipped->Position(), (engine::Vec3{1, -2, 0}));
  EXPECT_EQ(pinned->Position(), (engine::Vec3{1, 2, 0}));
  EXPECT_FLOAT_EQ(Angle360(pinned->Rotation()), 330);
  // Waypoints are mirrored one by one in y, and their z is reset to 0, so {1, 2, 3} becomes {1,
  // -2, 0}.
  EXPECT_EQ(mover->GetComponent<MovingByTrajectory>()->Trajectory,
            (std::vector<engine::Vec3>{{1, -2, 0}, {-4, 5, 0}}));
  for (size_t i = 0; i < gates.size(); ++i) {
    EXPECT_FLOAT_EQ(Angle360(gates[i]->Rotation()), teleports[i].expected) << "teleport at " << teleports[i].authored;
    EXPECT_EQ(gates[i]->Position(), (engine::Vec3{0, -3, 0}));
  }
}

TEST_F(StageRulesTest, HorizontalMirrorFlipsPositionsAnglesAndScalesButLeavesIceBoardsUnturned) {
  StageProbe* game = MakeStage();
  engine::Node* plain = Piece("Plain", {1, 2, 0}, 30, {2, 3, 1});
  engine::Node* board = Piece("Board", {1, 2, 0}, 30, {2, 3, 1});
  // The logo component on a child is what marks the board: its x is still mirrored, but its angle
  // and scale stay as authored, so it is neither turned nor flipped.
  board->CreateChild("Logo")->AddComponent<CommandLogoAd>();
  engine::Node* mover = Piece("Mover", {-1, 0, 0});
  mover->AddComponent<MovingByTrajectory>()->Trajectory = {{1, 2, 3}};

  game->IsHorizontalMovement = false;
  game->HozisontalMovement();
  EXPECT_EQ(plain->Position(), (engine::Vec3{1, 2, 0}));  // only a mirrored stage is touched

  engine::Node* view = world.CreateNode("Main Camera");
  view->AddComponent<engine::Camera>();
  view->SetPosition({-2, 1, -10});

  // The call with the flag off changed nothing, so the values below come from a single mirroring.
  game->IsHorizontalMovement = true;
  game->HozisontalMovement();
  // The main camera crosses over with the stage, and its z of -10 is kept, unlike the z of scales
  // and waypoints.
  EXPECT_EQ(view->Position(), (engine::Vec3{2, 1, -10}));
  EXPECT_EQ(plain->Position(), (engine::Vec3{-1, 2, 0}));
  EXPECT_FLOAT_EQ(Angle360(plain->Rotation()), 330);
  // Here the x scale is negated without any MovementInfo asking for it, whereas the vertical
  // mirror needs FlipVertical.
  EXPECT_EQ(plain->LocalScale(), (engine::Vec3{-2, 3, 0}));
  EXPECT_EQ(board->Position(), (engine::Vec3{-1, 2, 0}));
  EXPECT_FLOAT_EQ(board->Rotation(), 30);
  EXPECT_EQ(board->LocalScale(), (engine::Vec3{2, 3, 1}));
  EXPECT_EQ(mover->Position(), (engine::Vec3{1, 0, 0}));
  EXPECT_EQ(mover->GetComponent<MovingByTrajectory>()->Trajectory, (std::vector<engine::Vec3>{{-1, 2, 0}}));
}

TEST_F(StageRulesTest, HorizontalMirrorMovesABonusFromTheFirstHalfToTheOppositePane) {
  struct Case {
    int panes, bonusOn, bonusAfter;
  };
  // A bonus on pane i of n moves to n - 1 - i only if that lies further on: with 4 panes, 0 goes
  // to 3 and 1 to 2, while 2 and 3 stay. The middle pane of 5 and a lone pane are their own
  // opposites and keep it.
  const Case cases[] = {{4, 0, 3}, {4, 1, 2}, {4, 2, 2}, {4, 3, 3}, {5, 1, 3}, {5, 2, 2}, {1, 0, 0}};
  for (const Case& c : cases) {
    StageProbe* game = MakeStage();
    engine::Node* glasses = stageNode->CreateChild("Glasses");
    std::vector<Glass*> panes;
    // Each pane hangs in a row of its own, so the panes must be gathered from below the direct
    // children, in the order they were created.
    for (int i = 0; i < c.panes; ++i) panes.push_back(glasses->CreateChild("Row")->CreateChild("Pane")->AddComponent<Glass>());
    panes[c.bonusOn]->ShowBonus(BonusPosition::OnVerticalMovement);
    game->Glasses = glasses;
    game->IsHorizontalMovement = true;
    game->HozisontalMovement();
    // Checking each pane also catches a bonus that was copied across and left on its old pane as
    // well.
    for (int i = 0; i < c.panes; ++i)
      EXPECT_EQ(panes[i]->HasBonus, i == c.bonusAfter) << c.panes << " panes, bonus on " << c.bonusOn << ", pane " << i;
    // The bonus takes its position setting along to the new pane.
    EXPECT_EQ(panes[c.bonusAfter]->BonusPosition, BonusPosition::OnVerticalMovement);
    // The next MakeStage overwrites stageNode, so the old stage has to go while the pointer still
    // leads to it.
    world.Destroy(stageNode);
  }
}

TEST_F(StageRulesTest, WithoutTheStagesModeTheBonusIsWithdrawnAndTheGlassesAreLetGo) {
  StageProbe* game = MakeStage();
  engine::Node* glasses = stageNode->CreateChild("Glasses");
  auto* both = glasses->CreateChild("Pane")->AddComponent<Glass>();
  // Even a bonus meant for both positions is withdrawn, so the outcome does not hang on which
  // mirroring the stage drew.
  both->ShowBonus(BonusPosition::Both);
  game->Glasses = glasses;
  game->CheckGlasses();
  EXPECT_FALSE(both->HasBonus);
  // Only the game's reference is cleared; the pane itself still exists and can be read.
  EXPECT_FALSE(game->Glasses);
}

TEST_F(StageRulesTest, TheEndOfAStageCheersTheWinnersAndStopsTheFigures) {
  StageProbe* game = MakeStage();
  engine::Node* line = Piece("Line", {0, 0, 0});
  // The skater is below a line and not directly under "Objects", so figures are looked for at
  // depth. Its side is left at the default, which loses when the opponent wins.
  auto* skater = line->CreateChild("Skater")->AddComponent<Player>();
  auto* mover = skater->GetNode()->AddComponent<MovingByTrajectory>();
  mover->Trajectory = {{1, 0, 0}};
  mover->Move();
  auto* keeper = Piece("Keeper", {0, 5, 0})->AddComponent<Player>();
  keeper->CommandType = CommandType::Opponent;
  auto* spin = keeper->GetNode()->AddComponent<Rotation>();
  // Switched off beforehand, so the check at the end shows that the stage's end turns the
  // component on as well as sending it to zero.
  spin->SetEnabled(false);
  auto* bench = stageNode->CreateChild("Bench")->AddComponent<Player>();  // not on the rink

  game->ShowVictory(CommandType::Opponent);

  EXPECT_EQ(keeper->Mood, AmotionType::Victory);
  EXPECT_EQ(skater->Mood, AmotionType::Losing);
  EXPECT_EQ(bench->Mood, AmotionType::Stay);
  // An index of -1 means no waypoint is being headed for, so the movement started above has been
  // stopped.
  EXPECT_EQ(mover->TargetIndex(), -1);
  EXPECT_TRUE(spin->IsToZero());
  EXPECT_TRUE(spin->Enabled());
}

TEST_F(StageRulesTest, WithoutObjectsTheMirroringAndTheEndOfAStageDoNothing) {
  engine::Node* stage = world.CreateNode("Stage 3");
  auto* figure = stage->CreateChild("Puck Point")->AddComponent<Player>();
  figure->GetNode()->SetLocalPosition({1, 2, 0});
  auto* game = stage->AddComponent<StageProbe>();
  // With both flags set, the unchanged position can only come from the absent "Objects" node and
  // not from mirroring being off.
  game->IsHorizontalMovement = game->IsVerticalMovement = true;
  game->VerticalMovement();
  game->HozisontalMovement();
  game->ShowVictory(CommandType::Player);
  EXPECT_EQ(figure->GetNode()->Position(), (engine::Vec3{1, 2, 0}));
  EXPECT_EQ(figure->Mood, AmotionType::Stay);
}

}  // namespace
