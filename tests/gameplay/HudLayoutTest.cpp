// The stage's interface over the rink at every window shape: the tries row and the labels beside
// it ("Demo", "NG+", "NG++" and a series' score: one at a time), the challenge, the demo button
// and its hint stay off the goal (wherever a shipped stage puts it, mirrored either way) and off
// the boards.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "Application.h"
#include "config/DataLists.h"
#include "core/AppTypes.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Viewport.h"
#include "engine/ui/Canvas.h"
#include "flow/GameManager.h"
#include "gameplay/obstacles/GoalLine.h"

using namespace rr;

namespace {

// A rectangle, in world units (y up) or screen pixels (y down).
struct Box {
  float x0, y0, x1, y1;
  bool Overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
  bool Inside(const Box& o) const { return x0 >= o.x0 && x1 <= o.x1 && y0 >= o.y0 && y1 <= o.y1; }
  void Add(engine::Vec2 p) {
    x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
  }
};
Box Empty() { return {1e9f, 1e9f, -1e9f, -1e9f}; }

// The net's picture and both posts of every goal of the shipped stages, and their mirror images.
std::vector<Box> GoalsInTheWorld() {
  std::vector<Box> goals;
  DataLists* lists = DataLists::GetSettings();
  if (!lists) return goals;
  for (const auto& stage : lists->AttackStages) {
    if (!stage) continue;
    for (GoalLine* line : stage->GetComponentsInChildren<GoalLine>(true)) {
      engine::Node* goal = line->GetNode()->Parent();
      Box box = Empty();
      if (engine::Node* net = goal->FindChild("Net Picture"))
        if (auto* sprite = net->GetComponent<engine::SpriteRenderer>())
          for (float sx : {-0.5f, 0.5f})
            for (float sy : {-0.5f, 0.5f}) box.Add(net->TransformPoint({sx * sprite->Size.x, sy * sprite->Size.y}));
      for (const char* post : {"Post Left", "Post Right"})
        if (engine::Node* p = goal->FindChild(post))
          for (float dx : {-0.12f, 0.12f})
            for (float dy : {-0.12f, 0.12f}) box.Add(p->TransformPoint({dx, dy}));
      for (float mx : {1.f, -1.f})
        for (float my : {1.f, -1.f}) {
          Box m = Empty();
          m.Add({box.x0 * mx, box.y0 * my});
          m.Add({box.x1 * mx, box.y1 * my});
          goals.push_back(m);
        }
    }
  }
  return goals;
}

class HudLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dataDir = std::filesystem::temp_directory_path() / ("rr-hud-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dataDir);
    app = std::make_unique<Application>(ApplicationOptions{{}, dataDir});
    app->Boot();
    app->RunHeadless(0.2);
  }
  void TearDown() override {
    app.reset();
    std::filesystem::remove_all(dataDir);
  }
  std::filesystem::path dataDir;
  std::unique_ptr<Application> app;
};

TEST_F(HudLayoutTest, TriesAndTheirLabelsStayOffTheGoalAndTheBoardsAtEveryShape) {
  const std::vector<Box> goals = GoalsInTheWorld();
  ASSERT_GT(goals.size(), 4u);
  GameManager::Instance()->GoToState(AppState::Game, true, 0);
  app->RunHeadless(0.3);
  engine::World& world = app->World();
  engine::Node* tries = world.FindNode("Game/Canvas/Tryes");
  std::vector<engine::Node*> labels;
  for (const char* name : {"Game/Canvas/Demo", "Game/Canvas/NG+", "Game/Canvas/NG++", "Game/Canvas/Score",
                           "Game/Canvas/Challenge", "Game/Canvas/Demo Mode", "Game/Canvas/Help Text"}) labels.push_back(world.FindNode(name));
  engine::Node* canvasNode = world.FindNode("Game/Canvas");
  ASSERT_TRUE(tries && canvasNode);
  // The widest row there can be, and every label as the game shows it.
  for (const auto& icon : tries->ChildrenRaw()) icon->SetActive(true);
  for (engine::Node* label : labels) {
    ASSERT_NE(label, nullptr);
    label->SetActive(true);
  }

  const struct {
    const char* shape;
    int width, height;
  } shapes[] = {{"9:16", 540, 960}, {"3:4", 720, 960}, {"1:1", 800, 800}, {"16:9", 1280, 720}, {"9:20", 432, 960}};
  for (const auto& s : shapes) {
    SCOPED_TRACE(s.shape);
    world.SetScreenSize(s.width, s.height);
    app->RunHeadless(0.05);  // the camera fits itself to the new shape
    auto* camera = world.FindObjectOfType<engine::Camera>(false);
    ASSERT_NE(camera, nullptr);
    const engine::Viewport screen{0, 0, static_cast<float>(s.width), static_cast<float>(s.height)};
    auto onScreen = [&](const Box& w) {
      Box b = Empty();
      b.Add(camera->WorldToScreen({w.x0, w.y0, 0}, screen));
      b.Add(camera->WorldToScreen({w.x1, w.y1, 0}, screen));
      return b;
    };
    // The rink's outline and its ice: the boards are the band between them.
    const Box outer = onScreen({-4.75f, -8.25f, 4.75f, 8.25f});
    const Box ice = onScreen({-4.5f, -8.f, 4.5f, 8.f});
    EXPECT_GE(outer.y0, -0.5f);
    EXPECT_LE(outer.y1, s.height + 0.5f);

    auto* canvas = canvasNode->GetComponent<engine::Canvas>();
    const engine::Viewport area = engine::FitAspect(s.width, s.height);
    int checked = 0;
    canvas->Visit([&](engine::Node* node, const engine::Rect& rect) {
      if (node->Parent() != tries && std::find(labels.begin(), labels.end(), node) == labels.end()) return;
      const engine::Rect r = canvas->ToScreen(rect, area);
      const Box b{r.x, r.y, r.x + r.w, r.y + r.h};
      ++checked;
      EXPECT_TRUE(b.Inside(ice) || !b.Overlaps(outer)) << node->Name() << " lies on the boards";
      const auto covered = std::count_if(goals.begin(), goals.end(), [&](const Box& g) { return b.Overlaps(onScreen(g)); });
      EXPECT_EQ(covered, 0) << node->Name() << " covers goals";
    });
    EXPECT_EQ(checked, static_cast<int>(tries->ChildCount() + labels.size()));
  }
}

}  // namespace
