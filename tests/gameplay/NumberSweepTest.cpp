// Every number of every shipped template and stage, set in turn to a tiny, a huge, a negative
// and a non-finite value: the file is either refused with an error naming it, or it is built and
// played for a few steps, and nothing the simulation cannot take ever reaches it (Box2D would
// stop the program).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "GameTypes.h"
#include "audio/Sounds.h"
#include "config/AppSettings.h"
#include "core/GameSupport.h"
#include "engine/core/LoadContext.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/PhysicsWorld.h"

namespace {

using Json = nlohmann::json;

// Where numbers sit in a file, as JSON pointers.
void Numbers(const Json& j, const std::string& at, std::vector<std::string>& out) {
  if (j.is_number()) out.push_back(at);
  else if (j.is_object())
    for (auto it = j.begin(); it != j.end(); ++it) {
      std::string key = it.key();
      // JSON pointer escapes: "~" and "/" in keys.
      for (size_t i = 0; (i = key.find('~', i)) != std::string::npos; i += 2) key.replace(i, 1, "~0");
      for (size_t i = 0; (i = key.find('/', i)) != std::string::npos; i += 2) key.replace(i, 1, "~1");
      Numbers(*it, at + "/" + key, out);
    }
  else if (j.is_array())
    for (size_t i = 0; i < j.size(); ++i) Numbers(j[i], at + "/" + std::to_string(i), out);
}

// The case being played, for the line an abort leaves.
char g_case[512];
void SayCase(int) {
  const char prefix[] = "\naborted while playing: ";
  (void)!::write(2, prefix, sizeof prefix - 1);
  (void)!::write(2, g_case, std::strlen(g_case));
  (void)!::write(2, "\n", 1);
  std::signal(SIGABRT, SIG_DFL);
}

void Sweep() {
  rr::RegisterGameTypes();
  rr::AppSettings::ResetForTests();
  engine::Resources resources(RR_ASSET_DIR);
  const engine::PhysicsSettings* layers = resources.Load<engine::PhysicsSettings>("Settings/Physics");
  ASSERT_NE(layers, nullptr) << "no physics settings";
  std::vector<std::string> files;
  for (const char* folder : {"Prefabs", "Stages"})
    for (const auto& entry : std::filesystem::recursive_directory_iterator(std::filesystem::path(RR_ASSET_DIR) / folder))
      if (entry.path().extension() == ".json")
        files.push_back(std::filesystem::relative(entry.path(), RR_ASSET_DIR).generic_string());
  std::sort(files.begin(), files.end());
  ASSERT_GT(files.size(), 90u);

  const double kValues[] = {1e-45, 3.4e38, -3.4e38, -1, std::numeric_limits<double>::infinity()};
  auto saved = std::signal(SIGABRT, SayCase);
  int played = 0, refused = 0, refusedInPlay = 0;
  const auto start = std::chrono::steady_clock::now();
  for (const std::string& file : files) {
    const Json original = engine::ParseJsonText(*resources.ReadText(file), file);
    std::vector<std::string> places;
    Numbers(original, "", places);
    for (const std::string& place : places)
      for (double value : kValues) {
        std::snprintf(g_case, sizeof g_case, "%s%s = %g", file.c_str(), place.c_str(), value);
        Json j = original;
        j[Json::json_pointer(place)] = value;
        engine::PhysicsWorld physics;
        physics.SetSettings(*layers);
        engine::World world(&resources);
        world.AddSystem(&physics);
        world.CreateNode("Sounds")->AddComponent<rr::Sounds>();
        engine::Node* objects = world.CreateNode("Objects");
        world.CreateNode("Support")->AddComponent<rr::GameSupport>()->Objects = {objects};
        std::unique_ptr<engine::Node> tree;
        try {
          engine::LoadContext ctx(&resources, file);
          tree = engine::ReadNode(j, "", ctx);
          ctx.AddRoot(tree.get());
          ctx.RunDeferred();
        } catch (const engine::ContentError& e) {
          ++refused;
          EXPECT_EQ(e.File(), file) << g_case << ": " << e.what();
          continue;
        }
        try {
          world.Instantiate(*tree, objects);
          for (int frame = 0; frame < 4; ++frame) world.Frame(0.02f);
          ++played;
        } catch (const engine::ContentError& e) {
          // Refused on its way into the simulation: named by the file of the node it reached.
          ++refusedInPlay;
          EXPECT_NE(e.File().find(".json"), std::string::npos) << g_case << ": " << e.what();
        }
      }
  }
  std::signal(SIGABRT, saved);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%d played, %d refused at load, %d on their way into the simulation, in %.2f s\n", played, refused,
              refusedInPlay, seconds);
  EXPECT_GT(refusedInPlay, 0);
}

TEST(NumberSweepTest, NoShippedNumberSetToAnExtremeReachesTheSimulationUnrefused) {
  // On a thread of its own: what the thousands of stages and pieces leave in the per-thread
  // state of the game (mirrorings drawn, random sequences, instances looked for) stays there.
  std::thread(Sweep).join();
}

}  // namespace
