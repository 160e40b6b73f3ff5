// Teleport pairs on a small rink: where and in which direction a puck comes out, a mouth
// without a partner, and the block that keeps a received puck from bouncing straight back.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "gameplay/ObstacleRink.h"
#include "gameplay/obstacles/Teleport.h"

using namespace rr;

namespace {

// The two helpers build a rotated mouth and read a velocity back as an angle, while the rink, the
// puck and the stepping come from the base fixture.
class TeleportTest : public rr_test::ObstacleRink {
 protected:
  Teleport* Mouth(const std::string& name, engine::Vec2 at, float rotation) {
    return Piece(name, at, {0.6f, 0.6f}, true, rotation)->AddComponent<Teleport>();
  }
  // atan2 gives -180 to 180, so negatives are lifted by 360 to compare with headings written as 0
  // to 360: a velocity straight down gives -90 and is returned as 270.
  static float Degrees(engine::Vec2 v) {
    float d = std::atan2(v.y, v.x) * engine::kRadToDeg;
    return d < 0 ? d + 360 : d;
  }
};

TEST_F(TeleportTest, APuckComesOutOfThePartnerAtTheSameSpeedTurnedByBothRotations) {
  struct Case {
    float entered, heading, receiving, exit;
  };
  // Each exit is the sum of the other three angles plus 180, taken modulo 360. For the fourth row
  // that is 270 + 90 + 90 + 180 = 630, which is 270.
  const Case cases[] = {{0, 0, 0, 180}, {0, 0, 180, 0}, {90, 90, 0, 0}, {270, 90, 90, 270}, {180, 315, 0, 315}};
  for (const Case& c : cases) {
    SCOPED_TRACE("entering " + std::to_string(c.entered) + " at " + std::to_string(c.heading) + ", out of " +
                 std::to_string(c.receiving));
    Teleport* in = Mouth("In", {0, 0}, c.entered);
    Teleport* out = Mouth("Out", {0, 5}, c.receiving);
    in->OtherTeleport = out;
    out->OtherTeleport = in;
    // The puck starts one unit before the mouth at the origin and heads for it, whatever the
    // heading of the case.
    Puck* puck = MakePuck(-Heading(c.heading, 1), Heading(c.heading, 5));
    sounds->Played.clear();
    for (int i = 0; i < 20 && Played("Teleport") == 0; ++i) Step();
    ASSERT_EQ(Played("Teleport"), 1);
    Step();
    EXPECT_NEAR(Velocity(puck).Length(), 5, 1e-3f);
    // remainder folds the difference into -180 to 180, so an exit of 359.995 against an expected 0
    // counts as a tiny error and not as a full turn.
    EXPECT_NEAR(std::remainder(Degrees(Velocity(puck)) - c.exit, 360.f), 0, 0.01f);
    EXPECT_LT((puck->GetNode()->Position().XY() - engine::Vec2{0, 5}).Length(), 0.25f);
    // The next case puts its mouths at the same two places, so this pair and its puck have to go
    // first.
    for (engine::Node* n : {in->GetNode(), out->GetNode(), puck->GetNode()}) world.Destroy(n);
    Step();
  }
  EXPECT_FLOAT_EQ(Teleport::ExitDegrees(-90, 0, 0), 90) << "a negative rotation counts from 360";
}

TEST_F(TeleportTest, AReceivedPuckIsNotSentBackUntilItHasLeftAndAMouthWithoutPartnerIsPassed) {
  // Right into In, out of Out moving left, back into In from the right, out of Out moving right.
  Teleport* in = Mouth("In", {0, 0}, 0);
  // Both mouths are unturned, so each passage turns the heading by 180: right becomes left on the
  // first trip, left becomes right on the second.
  Teleport* out = Mouth("Out", {4, 0}, 0);
  in->OtherTeleport = out;
  out->OtherTeleport = in;
  Teleport* lone = Mouth("Lone", {8, 0}, 0);
  Puck* puck = MakePuck({-1, 0}, {6, 0});
  engine::RigidBody2D* ghost = MakeGhost({-1, 1}, {0, 0});
  // The ghost is moved onto the puck's own line and given its speed, so it meets the same mouths.
  ghost->GetNode()->SetPosition({-1, 0});
  ghost->SetVelocity({6, 0});
  Step(10);
  EXPECT_TRUE(out->IsBlockTeleport());
  EXPECT_LT(Velocity(puck).x, 0) << "out of Out, heading left";
  Step(75);
  EXPECT_EQ(Played("Teleport"), 2);
  EXPECT_GT(Velocity(puck).x, 0);
  EXPECT_GT(puck->GetNode()->Position().x, 8.5f) << "through the mouth without partner";
  EXPECT_FALSE(out->IsBlockTeleport());
  EXPECT_GT(ghost->GetNode()->Position().x, 4.5f) << "a body that is no puck, outside a look-ahead, is never carried";
  EXPECT_FALSE(lone->IsBlockTeleport());
}

}  // namespace
