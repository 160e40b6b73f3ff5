// A figure moved along its path on a kinematic body pushes the puck it runs into with its own
// speed, as a real skater would.
#include <gtest/gtest.h>

#include "level/MovingByTrajectory.h"
#include "physics/PhysicsFixture.h"

namespace {

class MoverPushTest : public physics_test::PhysicsTest {};

TEST_F(MoverPushTest, AMovingFigureHandsTheRestingPuckItRunsIntoItsVelocity) {
  engine::RigidBody2D* puck = Puck("Puck", {0, 0}, {}, 0.25f, 1);
  engine::Node* figure = world.CreateNode("Figure");
  figure->SetPosition({-2, 0});
  auto* shape = figure->AddComponent<engine::CircleCollider2D>();
  shape->SetRadius(0.36f);
  shape->SetBounciness(1);
  figure->AddComponent<engine::RigidBody2D>()->SetBodyType(engine::RigidBodyType::Kinematic);
  auto* mover = figure->AddComponent<rr::MovingByTrajectory>();
  mover->Speed = 3;
  mover->Trajectory = {{4, 0, 0}};
  mover->Move();
  Step(80);  // 4 units at 3 per second, and on
  EXPECT_GE(puck->Velocity().x, 3.f);  // at least the figure's speed, straight ahead
  EXPECT_NEAR(puck->Velocity().y, 0, 0.1f);
  EXPECT_FLOAT_EQ(figure->Position().x, 2);  // the figure kept its path
}

}  // namespace
