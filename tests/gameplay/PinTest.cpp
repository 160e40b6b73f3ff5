// Pins and semaphores: the automatic cycle, the semaphore-driven strokes, and on a small rink
// that the puck bounces off a raised pin, slides over a sunk one and switches the semaphore.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "gameplay/ObstacleRink.h"
#include "gameplay/obstacles/Pin.h"
#include "gameplay/obstacles/Semafor.h"

using namespace rr;

namespace {

class PinTest : public rr_test::ObstacleRink {
 protected:
  Pin* MakePin(float speed, float timeout, float position, bool isAuto = true, Semafor* semafor = nullptr) {
    engine::Node* n = objects->CreateChild("Pin");
    n->SetActive(false);  // fields first, as a template would have them
    auto* pin = n->AddComponent<Pin>();
    pin->Speed = speed;
    pin->Timeout = timeout;
    pin->CurrentPosition = position;
    pin->IsAuto = isAuto;
    pin->Semafor = semafor;
    n->SetActive(true);
    return pin;
  }
  // Positions after each physics step.
  std::vector<float> Positions(Pin* pin, int steps) {
    std::vector<float> out;
    for (int i = 0; i < steps; ++i) {
      Step();
      out.push_back(pin->CurrentPosition);
    }
    return out;
  }
};

TEST_F(PinTest, AnAutomaticPinSinksRestsAndRisesFromWhereItWasAuthored) {
  struct Case {
    const char* name;
    float speed, timeout, start;
    // The position at a few moments (seconds after the first step) of its cycle.
    std::vector<std::pair<float, float>> at;
  };
  const std::vector<Case> cases = {
      {"speed 2, rest 1, from the top: period 2 s", 2, 1, 1, {{0, 1}, {0.2f, 0.6f}, {0.5f, 0}, {1.4f, 0}, {1.8f, 0.6f}, {2.0f, 1}, {2.2f, 0.6f}}},
      {"no rest: sinks and rises at once", 2, 0, 1, {{0.5f, 0}, {0.6f, 0.2f}, {1.0f, 1}}},
      {"from the bottom: stays a step, then rises", 2, 1, 0, {{0, 0}, {0.1f, 0.2f}, {0.5f, 1}, {0.7f, 0.6f}}},
      {"from a quarter: sinks from there", 2, 1, 0.25f, {{0, 0.25f}, {0.1f, 0.05f}, {0.14f, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pin* pin = MakePin(c.speed, c.timeout, c.start);
    const std::vector<float> p = Positions(pin, 130);
    for (auto [seconds, expected] : c.at) {
      const size_t step = static_cast<size_t>(std::lround(seconds / 0.02f));
      ASSERT_LT(step, p.size());
      EXPECT_NEAR(p[step], expected, 1e-3f) << "at " << seconds << " s";
    }
    world.Destroy(pin->GetNode());
  }
}

TEST_F(PinTest, ASemaphoreTogglesItsPinsWhichReverseMidStroke) {
  engine::Node* light = Piece("Semafor", {0, 3}, {0.4f, 0.4f}, false);
  auto* semafor = light->AddComponent<Semafor>();
  Pin* pin = MakePin(2, 1, 1, /*isAuto=*/true, semafor);
  EXPECT_FALSE(pin->IsAuto) << "a bound pin never cycles by itself";
  std::vector<bool> heard;
  semafor->OnChanged.Add([&](bool opened) { heard.push_back(opened); });
  Step(30);
  EXPECT_FLOAT_EQ(pin->CurrentPosition, 1);

  semafor->Change();  // opened: the pin sinks, its first stroke at once
  Step(10);
  EXPECT_NEAR(pin->CurrentPosition, 0.56f, 1e-3f);
  semafor->Change();  // closed again halfway down: back up from there
  Step(5);
  EXPECT_NEAR(pin->CurrentPosition, 0.8f, 1e-3f);
  Step(20);
  EXPECT_FLOAT_EQ(pin->CurrentPosition, 1);
  EXPECT_EQ(heard, (std::vector<bool>{true, false}));
  EXPECT_EQ(Played("Semafor"), 2);

  // Raised at once by Open, and the next opening sinks it all the way.
  semafor->Change();
  Step(10);
  pin->Open();
  EXPECT_FLOAT_EQ(pin->CurrentPosition, 1);
  Step(5);
  EXPECT_FLOAT_EQ(pin->CurrentPosition, 1);

  // A pin bound to an open semaphore starts sunk.
  Pin* late = MakePin(2, 1, 1, false, semafor);
  EXPECT_TRUE(semafor->IsOpened);
  EXPECT_FLOAT_EQ(late->CurrentPosition, 0);
}

// The shipped pin: its animator turns the height into a collider that is there or not.
TEST_F(PinTest, ThePuckBouncesOffARaisedPinSwitchesTheSemaphoreAndThenPassesTheSunkPin) {
  engine::Resources shipped(RR_ASSET_DIR);
  engine::Node* light = Piece("Semafor", {0, 3}, {0.6f, 0.3f}, false);
  auto* semafor = light->AddComponent<Semafor>();
  engine::Node* holder = objects->CreateChild("Holder");
  holder->SetActive(false);
  engine::Node* pinNode = world.Instantiate(*shipped.LoadPrefab("Prefabs/Pin"), holder);
  pinNode->SetPosition({1.5f, 1.5f});
  Pin* pin = pinNode->GetComponent<Pin>();
  ASSERT_NE(pin, nullptr);
  pin->Semafor = semafor;
  pin->Speed = 2;
  holder->SetActive(true);
  Step();

  Puck* puck = MakePuck({1.5f, 0}, {0, 5});
  Step(30);
  EXPECT_LT(Velocity(puck).y, 0) << "off the raised pin";
  world.Destroy(puck->GetNode());

  puck = MakePuck({0, 1.5f}, {0, 5});
  Step(20);
  EXPECT_TRUE(semafor->IsOpened);
  EXPECT_LT(Velocity(puck).y, 0) << "the semaphore is solid";
  world.Destroy(puck->GetNode());
  Step(30);
  EXPECT_FLOAT_EQ(pin->CurrentPosition, 0);

  puck = MakePuck({1.5f, 0}, {0, 5});
  Step(30);
  EXPECT_GT(puck->GetNode()->Position().y, 2.5f) << "over the sunk pin";
  EXPECT_EQ(semafor->IsOpened, true) << "the ghost-free puck did not touch the semaphore again";
}

}  // namespace
