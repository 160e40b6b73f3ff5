// Glass panes on a small rink: which shots break a pane, one pane per puck, the bonus behind
// one, and that breaking never touches the puck's motion.
#include <gtest/gtest.h>

#include <string>

#include "gameplay/ObstacleRink.h"
#include "gameplay/obstacles/Glass.h"

using namespace rr;

namespace {

class GlassTest : public rr_test::ObstacleRink {
 protected:
  // A pane across the rink at height y, with its three pictures.
  Glass* MakePane(float y, float strength = 4, float upAngle = 30) {
    engine::Node* n = Piece("Pane", {0, y}, {8, 0.1f}, true);
    n->SetActive(false);  // fields first, as a template would have them
    auto* pane = n->AddComponent<Glass>();
    pane->StrengthToScratch = strength;
    pane->UpAngle = upAngle;
    pane->Normal = n->CreateChild("Normal");
    pane->Crashed = n->CreateChild("Crashed");
    pane->Shards = n->CreateChild("Shards");
    pane->Crashed->SetActive(false);
    pane->Shards->SetActive(false);
    n->SetActive(true);
    return pane;
  }
};

TEST_F(GlassTest, APaneBreaksOnlyForAFastPuckMovingSteeplyEnough) {
  struct Case {
    float degrees, speed;
    bool breaks;
  };
  // Strength 4, up angle 30: the direction must lie strictly inside 30...150 degrees, and the
  // speed must be above 4.
  const Case cases[] = {{45, 6, true},  {135, 6, true},  {90, 6, true},  {29.5f, 6, false},
                        {150.5f, 6, false}, {90, 4, false}, {90, 3, false}, {-60, 6, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.degrees) + " degrees at " + std::to_string(c.speed));
    // The puck starts on the far side for a downward shot.
    const float startY = c.degrees < 0 ? 1.f : -1.f;
    Glass* pane = MakePane(0);
    Puck* puck = MakePuck({0, startY}, Heading(c.degrees, c.speed));
    sounds->Played.clear();
    const engine::Vec2 before = Velocity(puck);
    Step(25);
    EXPECT_EQ(pane->IsCrashed(), c.breaks);
    EXPECT_EQ(pane->Normal->ActiveSelf(), !c.breaks);
    EXPECT_EQ(pane->Crashed->ActiveSelf(), c.breaks);
    EXPECT_EQ(pane->Shards->ActiveSelf(), c.breaks);
    EXPECT_EQ(Played("Spectators"), c.breaks ? 1 : 0);
    EXPECT_EQ(Played("Glass"), c.breaks ? 1 : 0);
    EXPECT_EQ(Velocity(puck), before) << "the pane never touches the puck";
    world.Destroy(pane->GetNode());
    world.Destroy(puck->GetNode());
    Step();
  }
}

TEST_F(GlassTest, APuckBreaksOnePaneAndTheNextTrysPuckTheNext) {
  Glass* first = MakePane(0);
  Glass* second = MakePane(1.5f);
  engine::RigidBody2D* ghost = MakeGhost({1, -1}, {0, 6});
  Puck* puck = MakePuck({0, -1}, {0, 6});
  Step(50);
  EXPECT_TRUE(first->IsCrashed());
  EXPECT_FALSE(second->IsCrashed()) << "the same shot went on through it";
  EXPECT_GT(ghost->GetNode()->Position().y, 2.f);

  world.Destroy(puck->GetNode());
  Step();
  MakePuck({0, 1}, {0, 6});
  Step(25);
  EXPECT_TRUE(second->IsCrashed());
  EXPECT_EQ(Played("Spectators"), 2);
}

TEST_F(GlassTest, ThePaneHidingTheBonusShowsItWhereItStoodAndPlaysTheBonusInsteadOfGlass) {
  AppSettings* settings = AppSettings::GetSettings();
  ASSERT_NE(settings, nullptr);
  engine::Node* bonusTemplate = world.CreateNode("Bonus");
  bonusTemplate->SetActive(false);
  settings->BonusTemplate = bonusTemplate;

  Glass* pane = MakePane(0);
  pane->GetNode()->SetPosition({0.5f, 0});
  pane->ShowBonus(BonusPosition::OnVerticalMovement);
  MakePuck({0, -1}, {0, 6});
  Step(25);
  ASSERT_TRUE(pane->IsCrashed());
  EXPECT_EQ(Played("Spectators"), 1);
  EXPECT_EQ(Played("Bonus"), 1);
  EXPECT_EQ(Played("Glass"), 0);
  engine::Node* shown = objects->FindChild("Bonus");
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->Position(), (engine::Vec3{0.5f, 0, 0}));

  // Without a bonus template the pane only breaks.
  settings->BonusTemplate.Reset();
  Glass* other = MakePane(3);
  other->HasBonus = true;
  MakePuck({0, 2}, {0, 6});
  Step(25);
  EXPECT_TRUE(other->IsCrashed());
  EXPECT_EQ(Played("Glass"), 1);
  EXPECT_EQ(Played("Bonus"), 1);
}

}  // namespace
