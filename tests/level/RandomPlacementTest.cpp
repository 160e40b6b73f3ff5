// Random offsets, random objects, angles and sprites: each draws only from what it is given, and
// the ready order puts a random object on its spot after the spot's offset.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "core/SharedRandom.h"
#include "engine/core/World.h"
#include "engine/render/SpriteRenderer.h"
#include "level/IAltSpritesChecker.h"
#include "level/IStageDressing.h"
#include "level/RandomObject.h"
#include "level/RandomPosition.h"
#include "level/RandomRotation.h"
#include "level/RandomSprite.h"

using namespace rr;

namespace {

// Bare nodes in an empty world get the random components, and most draws are checked by repeating
// them until the set of results seen equals the set permitted. The shared random numbers are
// seeded before each test, so a run can be repeated. ClubKit and DemoStage answer the questions
// the components ask: whether the alternative sprites may be used and whether the arrangement is
// fixed. CreateObject and Rotation are called directly, while offsets wait for a world frame and
// sprites for activation.
class ClubKit : public engine::Component, public IAltSpritesChecker {
  RR_OBJECT(ClubKit, engine::Component)

 public:
  bool CanUseAltSprites() override { return club; }
  bool club = true;
};

class DemoStage : public engine::Component, public IStageDressing {
  RR_OBJECT(DemoStage, engine::Component)

 public:
  bool IsObjectSlowdownActive() const override { return false; }
  bool IsArrangementFixed() const override { return true; }
};

class RandomPlacementTest : public ::testing::Test {
 protected:
  void SetUp() override { SharedRandom::Seed(7); }
  // Candidates are inactive nodes made outside the rink, so they don't count among its children.
  engine::Node* Template(const std::string& name, float rotation = 0) {
    engine::Node* t = world.CreateNode(name);
    t->SetActive(false);
    t->SetRotation(rotation);
    return t;
  }
  engine::World world;
};

TEST_F(RandomPlacementTest, ACopyWaitsForItsSpotsOffsetAndLandsBesideTheSpotUnderItsParent) {
  engine::Node* cone = Template("Cone", 45);
  engine::Node* rink = world.CreateNode("Objects");
  engine::Node* spot = rink->CreateChild("Spot");
  spot->SetPosition({1, 2, 0});
  auto* offset = spot->AddComponent<RandomPosition>();
  // Only x may vary, between 0.5 and 1.5; y has to stay at 2.
  offset->Delta = {0.5f, 0};
  auto* random = spot->AddComponent<RandomObject>();
  random->Objects = {cone};

  random->CreateObject();  // before the offset: it waits
  EXPECT_FALSE(random->Created());
  EXPECT_FALSE(offset->IsReady());
  world.Frame(0.02f);  // the offset's first run
  ASSERT_TRUE(random->Created());
  engine::Node* copy = random->Created();
  EXPECT_EQ(copy->Parent(), rink);
  EXPECT_EQ(copy->Position(), spot->Position());
  EXPECT_NE(spot->Position().x, 1);  // moved, within the delta
  EXPECT_LE(std::fabs(spot->Position().x - 1), 0.5f);
  EXPECT_FLOAT_EQ(spot->Position().y, 2);
  EXPECT_FLOAT_EQ(copy->Rotation(), 45);

  // Once ready (or with no offset at all) the copy comes at once.
  random->CreateObject();
  engine::Node* bare = rink->CreateChild("Bare");
  bare->SetPosition({-3, 0, 0});
  auto* plain = bare->AddComponent<RandomObject>();
  plain->Objects = {cone};
  plain->CreateObject();
  ASSERT_TRUE(plain->Created());
  EXPECT_EQ(plain->Created()->Position(), (engine::Vec3{-3, 0, 0}));
}

TEST_F(RandomPlacementTest, CopiesComeOnlyFromTheCandidatesAndNoneFromAnEmptyList) {
  engine::Node* rink = world.CreateNode("Objects");
  auto* spot = rink->CreateChild("Spot")->AddComponent<RandomObject>();
  spot->Objects = {Template("A"), Template("B"), Template("C")};
  std::set<std::string> seen;
  // Sixty draws from three candidates make missing one all but impossible.
  for (int i = 0; i < 60; ++i) {
    spot->CreateObject();
    seen.insert(spot->Created()->Name());
  }
  EXPECT_EQ(seen, (std::set<std::string>{"A", "B", "C"}));

  auto* empty = rink->CreateChild("Empty")->AddComponent<RandomObject>();
  empty->CreateObject();
  empty->CreateObject();
  EXPECT_FALSE(empty->Created());
  // Two spots and sixty copies: CreateObject adds a copy without removing the last one, and an
  // empty list adds none.
  EXPECT_EQ(rink->ChildCount(), 62u);
}

TEST_F(RandomPlacementTest, ADemoKeepsTheAuthoredSpotAndTheFirstCandidate) {
  world.CreateNode("Stage")->AddComponent<DemoStage>();
  engine::Node* spot = world.CreateNode("Objects")->CreateChild("Spot");
  spot->SetPosition({1, 2, 0});
  spot->AddComponent<RandomPosition>()->Delta = {3, 3};
  auto* random = spot->AddComponent<RandomObject>();
  random->Objects = {Template("First"), Template("Second"), Template("Third")};
  // This request comes before the spot's first frame and ten more follow it. In a demo the delta
  // of 3 must not move the spot, and the draw must stay on the first candidate.
  random->CreateObject();
  world.Frame(0.02f);
  for (int i = 0; i < 10; ++i) random->CreateObject();
  EXPECT_EQ(spot->Position(), (engine::Vec3{1, 2, 0}));
  EXPECT_EQ(random->Created()->Name(), "First");
}

TEST_F(RandomPlacementTest, RandomAnglesAreMultiplesOfTheSectorWithEverythingBelowTwoCountingAsOne) {
  struct Case {
    float randomValue;
    std::set<int> angles;
  };
  // 3.9 counts as 3: of the seven whole numbers from -3 to 3, the five below two become 1 and give
  // 30 degrees, while 2 and 3 give 60 and 90. With 0 or 0.7 only the 1 is left.
  const Case cases[] = {{0, {30}}, {0.7f, {30}}, {3.9f, {30, 60, 90}}};
  for (const Case& c : cases) {
    engine::Node* n = world.CreateNode("Turned");
    // This angle lies outside the expected sets, so it would show if Rotation added to the old
    // angle instead of replacing it.
    n->SetRotation(17);
    auto* r = n->AddComponent<RandomRotation>();
    r->SectorSize = 30;
    r->RandomValue = c.randomValue;
    std::set<int> seen;
    int ones = 0;
    for (int i = 0; i < 700; ++i) {
      r->Rotation();
      const int a = static_cast<int>(std::lround(n->Rotation()));
      seen.insert(a);
      ones += a == 30;
    }
    EXPECT_EQ(seen, c.angles) << c.randomValue;
    if (c.randomValue > 3) {
      // An even choice among the three angles would give about 233, so this tells the weighted
      // draw from an even one and still leaves room for chance.
      EXPECT_NEAR(ones, 500, 60);  // 5 of the 7 draws
    }
  }
}

TEST_F(RandomPlacementTest, ASpriteIsDrawnFromItsSetWithTheAuthoredOneOrFromTheClubSet) {
  struct Case {
    bool hasChecker, club;
    std::set<std::string> expected;
  };
  // The authored A stays in the draw in each row. X takes the place of B and C only when a checker
  // is linked and answers true; in the second row it is linked but says no.
  const Case cases[] = {{false, false, {"A", "B", "C"}}, {true, false, {"A", "B", "C"}}, {true, true, {"A", "X"}}};
  for (const Case& c : cases) {
    engine::Node* figure = world.CreateNode("Figure");
    figure->AddComponent<ClubKit>()->club = c.club;
    std::set<std::string> seen;
    for (int i = 0; i < 60; ++i) {
      engine::Node* n = world.CreateNode("Patch");
      n->SetActive(false);  // made first, dressed on activation
      auto* renderer = n->AddComponent<engine::SpriteRenderer>();
      renderer->Sprite = "A";
      auto* other = world.CreateNode("Other")->AddComponent<engine::SpriteRenderer>();
      auto* random = n->AddComponent<RandomSprite>();
      random->Sprites = {"B", "C"};
      random->AltSprites = {"X"};
      random->OtherSprite = other;
      if (c.hasChecker) random->AltSpritesChecker = figure;
      n->SetActive(true);
      seen.insert(renderer->Sprite);
      // The other renderer must be given the same sprite, not a draw of its own.
      EXPECT_EQ(other->Sprite, renderer->Sprite);
    }
    EXPECT_EQ(seen, c.expected) << "checker " << c.hasChecker << ", club " << c.club;
  }
}

}  // namespace
