// The game camera's controller on a bare world: the fit to the screen's shape, the close-up on a
// node, the shake, and what content may not give it.
#include "gameplay/camera/CameraContoller.h"
#include "level/MovingByTrajectory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "GameTypes.h"
#include "core/GameSupport.h"
#include "engine/core/ContentError.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "render/SdlTestSupport.h"

using namespace rr;

namespace {

// One screen shape and the view it must get: the minimums are in world units, the screen in
// pixels, and size is the orthographic size, half the visible height.
struct FitCase {
  float minWidth, minHeight;
  int width, height;
  float size;
};

TEST(CameraContollerFit, WiderScreensShowMinHeightNarrowerOnesMinWidth) {
  const FitCase cases[] = {
      {10, 16, 1080, 1920, 8.8889f},   // narrower than 10:16: exactly 10 wide, more height
      {10, 16, 1080, 1600, 8},         // wider: exactly 16 high
      {9.5f, 16.5f, 1920, 1080, 8.25f},  // landscape: the whole rink's height
      {9.5f, 16.5f, 1080, 1080, 8.25f},
      {9.5f, 16.5f, 1080, 2400, 10.5556f},  // 9:20: 9.5 wide, 21.1 high
  };
  for (const FitCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    // The checks below together pin the result to the larger of minHeight / 2 and minWidth *
    // height / width / 2. For 10 by 16 on 1080 by 1600 these are 8 and 7.4074, so 8.
    const float size = CameraContoller::FitSize(c.minWidth, c.minHeight, c.width, c.height);
    EXPECT_NEAR(size, c.size, 1e-3f);
    // Multiplying from the left keeps this in float; width / height on its own would be an integer
    // division.
    const float visibleWidth = 2 * size * c.width / c.height;
    EXPECT_GE(visibleWidth, c.minWidth - 1e-3f);
    EXPECT_GE(2 * size, c.minHeight - 1e-3f);
    // One of the two fits exactly.
    EXPECT_TRUE(std::fabs(visibleWidth - c.minWidth) < 1e-3f || std::fabs(2 * size - c.minHeight) < 1e-3f);
  }
}

// A world with just a camera node, stepped by hand through Run. The close-up needs two partners:
// the MovingByTrajectory added in SetUp, without which it neither moves nor zooms, and a canvas
// from AddCanvas, without which it only glides.
class CameraContollerTest : public ::testing::Test {
 protected:
  // No frame runs here, so a test can still change the controller's fields before its first fit.
  void SetUp() override {
    world.SetScreenSize(1080, 1920);
    cameraNode = world.CreateNode("Main Camera");
    cameraNode->SetLocalPosition({0, 0, -10});
    camera = cameraNode->AddComponent<engine::Camera>();
    controller = cameraNode->AddComponent<CameraContoller>();
    cameraNode->AddComponent<MovingByTrajectory>();
    controller->MinWidth = 10;
    controller->MinHeight = 16;
    controller->GetCloseTime = 0.5f;
    controller->PlayerReferenceHeight = 0.25f;
  }
  // Registers a canvas as "Canvas": the close-up zooms only with one.
  void AddCanvas() {
    engine::Node* root = world.CreateNode("Game");
    auto* support = root->AddComponent<GameSupport>();
    engine::Node* canvas = world.CreateNode(GameSupport::OBJECT_CANVAS, root);
    canvas->AddComponent<engine::Canvas>();
    support->Objects.push_back(engine::Ref<engine::Node>(canvas));
  }
  // Steps whole frames of 10 ms. Rounding matters because a float quotient such as 0.6f / 0.01f
  // may land just under 60, and truncation would then drop a frame.
  void Run(float seconds) {
    for (int i = std::lround(seconds / 0.01f); i > 0; --i) world.Frame(0.01f);
  }

  engine::World world;
  engine::Node* cameraNode = nullptr;
  engine::Camera* camera = nullptr;
  CameraContoller* controller = nullptr;
};

TEST_F(CameraContollerTest, FitsOnceRunningAndAgainWhenTheWindowChangesShape) {
  Run(0.05f);
  EXPECT_NEAR(camera->OrthographicSize, 8.8889f, 1e-3f);
  world.SetScreenSize(1080, 1600);
  Run(0.05f);
  EXPECT_NEAR(camera->OrthographicSize, 8, 1e-4f);
}

TEST_F(CameraContollerTest, WithoutMinHeightTheViewKeepsItsSizeAndSaysSoOnce) {
  // Set directly on the component, which passes by the load check that refuses a MinHeight of 0 in
  // content.
  controller->MinHeight = 0;
  camera->OrthographicSize = 7;
  int warnings = 0;
  const int id = engine::Logger::Subscribe([&](engine::LogLevel level, const std::string& m, const std::string&) {
    if (level == engine::LogLevel::Warning && m.find("Main Camera") != std::string::npos &&
        m.find("MinHeight") != std::string::npos)
      ++warnings;
  });
  Run(0.05f);
  // A new shape calls for another fit, which gives the controller a second occasion to warn; the
  // count must still be 1.
  world.SetScreenSize(1920, 1080);
  Run(0.05f);
  // The callback refers to the local counter, so it must not outlive this test body.
  engine::Logger::Unsubscribe(id);
  EXPECT_FLOAT_EQ(camera->OrthographicSize, 7);
  EXPECT_EQ(warnings, 1);
}

TEST_F(CameraContollerTest, CloseUpGlidesOntoTheNodeAndZoomsToTheFigureSizeInGetCloseTime) {
  AddCanvas();
  Run(0.05f);
  engine::Node* figure = world.CreateNode("Figure");
  figure->SetLocalPosition({2, 5, 0});
  const float start = camera->OrthographicSize;
  controller->GetCloseToObject(figure);
  // 2 units x size x 100 px per unit over (reference height x 1920 canvas pixels).
  const float target = 2 * start * 100 / (0.25f * 1920);
  // With start at 8.8889 the target is 1777.78 / 480, about 3.7037, and it is known before the
  // next frame runs.
  EXPECT_NEAR(controller->TargetOrthographicSize(), target, 1e-4f);
  Run(0.25f);
  EXPECT_GT(camera->OrthographicSize, target + 0.1f) << "half-way";
  EXPECT_LT(camera->OrthographicSize, start - 0.1f);
  // Brings the total to 0.55 s, just past the 0.5 s of GetCloseTime.
  Run(0.3f);
  EXPECT_FLOAT_EQ(camera->OrthographicSize, target);
  EXPECT_FALSE(controller->IsMoveToObject()) << "the zoom has ended";
  EXPECT_NEAR(cameraNode->Position().x, 2, 1e-4f);
  EXPECT_NEAR(cameraNode->Position().y, 5, 1e-4f);
  // The figure is at z 0, yet the camera keeps its own depth: the glide changes x and y alone.
  EXPECT_FLOAT_EQ(cameraNode->Position().z, -10);
  // A close-up after the window changed shape keeps its view: no fit over it.
  world.SetScreenSize(1920, 1080);
  // A fit to this landscape shape would give 8, half of MinHeight, so a size still at the target
  // shows that none took place.
  Run(0.05f);
  EXPECT_FLOAT_EQ(camera->OrthographicSize, target);

  // The progress is never reset: a second close-up is at its size at once, the glide still takes its time.
  figure->SetLocalPosition({-2, 0, 0});
  controller->GetCloseToObject(figure);
  Run(0.03f);
  EXPECT_NEAR(camera->OrthographicSize, controller->TargetOrthographicSize(), 1e-4f);
  // The glide goes from x 2 to x -2, so above 1 means less than a quarter of the way after three
  // frames.
  EXPECT_GT(cameraNode->Position().x, 1);
}

TEST_F(CameraContollerTest, CloseUpPlacesTheNodeWhereTheScreenPointAsks) {
  AddCanvas();
  controller->CloseUpScreenPoint = {0.5f, 0.75f};
  Run(0.05f);
  engine::Node* figure = world.CreateNode("Figure");
  controller->GetCloseToObject(figure);
  Run(0.6f);
  // CloseUpScreenPoint counts y from the bottom and WorldToScreen from the top: 0.75 becomes 1920
  // * (1 - 0.75) = 480. The figure was never moved, so it is at the origin.
  const engine::Vec2 screen = camera->WorldToScreen({0, 0, 0}, {0, 0, 1080, 1920});
  EXPECT_NEAR(screen.x, 540, 1);
  EXPECT_NEAR(screen.y, 480, 1) << "a quarter of the height from the top";
}

TEST_F(CameraContollerTest, WithoutACanvasTheCameraGlidesButDoesNotZoom) {
  Run(0.05f);
  const float start = camera->OrthographicSize;
  engine::Node* figure = world.CreateNode("Figure");
  figure->SetLocalPosition({1, 1, 0});
  controller->GetCloseToObject(figure);
  // The null call must not cancel the close-up already under way; the camera still has to reach x
  // 1 below.
  controller->GetCloseToObject(nullptr);  // nothing
  Run(0.6f);
  EXPECT_FLOAT_EQ(camera->OrthographicSize, start);
  EXPECT_NEAR(cameraNode->Position().x, 1, 1e-4f);
}

// The tilt between the view axis and the forward axis the shake turned it to.
float TiltDegrees(const engine::Node& node) {
  const engine::Vec3 e = node.LocalEuler();
  // Roll is left out because a turn about the forward axis does not change the tilt. Pitch 3 and
  // yaw 4 give a tilt of about 5. The clamp guards acos against a product that rounding pushes
  // past 1, which would yield NaN.
  const float p = e.x * engine::kDegToRad, y = e.y * engine::kDegToRad;
  // Forward (0, 0, 1) turned by pitch then yaw: its z is cos(p) cos(y).
  return std::acos(std::clamp(std::cos(p) * std::cos(y), -1.f, 1.f)) / engine::kDegToRad;
}

TEST_F(CameraContollerTest, ShakeTiltsUpToItsAngleAtMidTimeAndEndsUpright) {
  controller->ShakeDuration = 0.4f;
  controller->ShakeAngleDeg = 5;
  // This vector has length 5, yet the peak tilt is expected to be 5 degrees, not 25: it sets the
  // way of the shake, not its strength.
  controller->ShakeDirection = {3, 4};
  cameraNode->SetLocalEuler({0, 0, 12});
  Run(0.02f);
  controller->Shake();
  const struct {
    float at, tilt;
  } steps[] = {{0.1f, 2.5f}, {0.1f, 5}, {0.1f, 2.5f}};
  // Each at is the time since the previous step, so the tilt is read at 0.1, 0.2 and 0.3 s of the
  // 0.4 s shake.
  for (const auto& s : steps) {
    Run(s.at);
    EXPECT_NEAR(TiltDegrees(*cameraNode), s.tilt, 0.2f);
  }
  Run(0.15f);
  // Compared exactly: pitch and yaw must be put back to 0, not merely come close.
  EXPECT_EQ(cameraNode->LocalEuler().x, 0);
  EXPECT_EQ(cameraNode->LocalEuler().y, 0);
  EXPECT_EQ(cameraNode->LocalEuler().z, 12) << "the roll it had is restored";
}

TEST_F(CameraContollerTest, WithoutATrajectoryMoverTheCameraNeitherMovesNorZooms) {
  AddCanvas();
  Run(0.05f);
  // The canvas is present, so the missing mover alone accounts for the zoom that does not happen.
  world.Destroy(cameraNode->GetComponent<MovingByTrajectory>());
  const float start = camera->OrthographicSize;
  engine::Node* figure = world.CreateNode("Figure");
  figure->SetLocalPosition({1, 1, 0});
  controller->GetCloseToObject(figure);
  Run(0.6f);
  EXPECT_FLOAT_EQ(camera->OrthographicSize, start);
  EXPECT_FLOAT_EQ(cameraNode->Position().x, 0);
}

TEST(CameraContollerContent, ZeroOrNegativeTimesAndSizesAreRefusedAtLoad) {
  RegisterGameTypes();
  const struct {
    const char* field;
    const char* value;
  } cases[] = {{"MinHeight", "0"}, {"GetCloseTime", "-1"}, {"PlayerReferenceHeight", "0"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    // Assets and Resources are new for each case, so a prefab loaded from the same path earlier
    // cannot answer for this one.
    rr_test::TempAssets assets;
    assets.AddFile("Prefabs/Camera.json", std::string(R"({"name": "Camera", "components": [{"type": "CameraContoller", ")") +
                                              c.field + "\": " + c.value + "}]}");
    engine::Resources resources{assets.Root()};
    try {
      resources.LoadPrefab("Prefabs/Camera");
      // Without this a load that throws nothing would pass unnoticed. An exception of another type
      // is not caught here and fails the test too.
      ADD_FAILURE() << "loaded";
    } catch (const engine::ContentError& e) {
      const std::string what = e.what();
      EXPECT_NE(what.find(c.field), std::string::npos) << what;
      EXPECT_NE(what.find("must be positive"), std::string::npos) << what;
    }
  }
}

}  // namespace
